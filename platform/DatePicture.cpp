/*
 * Formats a std::tm by a picture, reads text back by the same picture, steps one element of a
 * time, and finds weekdays. Tokens splits a picture into element runs and literal text, and both
 * Format and Parse walk that list. Parse feeds each element to ReadElement through a CReader,
 * collecting SFields. Combine then checks the fields and merges them into a copy of the caller's
 * time, which is written back only on success. Combine and Step both finish a changed date with
 * SetDerivedFields, which recomputes the weekday through Weekday and the day of the year.
 */
#include "platform/DatePicture.h"

#include <algorithm>

namespace
{
// Indexed by tm_mon (0 to 11); Name matches either a whole entry or its first three letters.
const wchar_t* const kMonths[12] = {L"January",   L"February", L"March",    L"April",
                                    L"May",       L"June",     L"July",     L"August",
                                    L"September", L"October",  L"November", L"December"};
// Indexed by tm_wday with 0 for Sunday, the same numbering Weekday returns.
const wchar_t* const kDays[7] = {L"Sunday",   L"Monday", L"Tuesday", L"Wednesday",
                                 L"Thursday", L"Friday", L"Saturday"};

/// One element of a picture (a letter and how often it stands) or a run of literal text.
struct SToken
{
    // Letter 0 marks a literal token; otherwise letter and run describe an element, so "MMM" is
    // letter M with run 3.
    wchar_t letter = 0;
    std::size_t run = 0;
    std::wstring literal;
};

// Any other character, including other letters, becomes literal text in Tokens.
bool IsElement(wchar_t c)
{
    return c == L'd' || c == L'M' || c == L'y' || c == L'h' || c == L'H' || c == L'm' || c == L's' ||
           c == L't';
}

std::vector<SToken> Tokens(const std::wstring& picture)
{
    std::vector<SToken> tokens;
    // Appends to the last token when it is already literal, so neighbouring literal characters and
    // quoted text merge: "d', 'M" gives d, ", ", M.
    const auto literal = [&tokens](wchar_t c)
    {
        if (tokens.empty() || tokens.back().letter != 0)
            tokens.emplace_back();
        tokens.back().literal += c;
    };
    std::size_t i = 0;
    while (i < picture.size())
    {
        const wchar_t c = picture[i];
        // An unclosed quote takes the rest of the picture as literal text.
        if (c == L'\'')
        {
            // Quoted text; two quotes inside stand for one.
            ++i;
            while (i < picture.size())
            {
                if (picture[i] == L'\'')
                {
                    if (i + 1 < picture.size() && picture[i + 1] == L'\'')
                    {
                        literal(L'\'');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                literal(picture[i++]);
            }
            continue;
        }
        // Counts the run of one repeated character, so "yyyy" becomes one token with run 4, while
        // a run of a non-element such as "--" is added character by character as literal text.
        std::size_t run = 1;
        while (i + run < picture.size() && picture[i + run] == c)
            ++run;
        if (IsElement(c))
            tokens.push_back(SToken{c, run, {}});
        else
            for (std::size_t k = 0; k < run; ++k)
                literal(c);
        i += run;
    }
    return tokens;
}

// Pads the magnitude with zeros to at least `digits` and puts the sign in front: Number(-5, 3)
// gives "-005". It never shortens: Number(2024, 2) gives "2024".
std::wstring Number(int value, std::size_t digits)
{
    std::wstring text = std::to_wstring(value < 0 ? -value : value);
    if (text.size() < digits)
        text.insert(0, digits - text.size(), L'0');
    return value < 0 ? L"-" + text : text;
}

bool IsLeapYear(int year)
{
    // 2000 is a leap year, 1900 is not.
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

/// Days of a month (1 to 12) of a Gregorian year.
int DaysInMonth(int year, int month)
{
    static constexpr int kDaysIn[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : kDaysIn[month - 1];
}

/// The weekday and the day of the year of a valid date.
void SetDerivedFields(std::tm* time)
{
    // The loop runs over the months before tm_mon and adds their lengths; for 15 March 2024
    // (tm_mon 2), tm_yday = 14 + 31 + 29 = 74.
    const int year = time->tm_year + 1900;
    time->tm_wday = CDatePicture::Weekday(year, time->tm_mon + 1, time->tm_mday);
    time->tm_yday = time->tm_mday - 1;
    for (int month = 1; month <= time->tm_mon; ++month)
        time->tm_yday += DaysInMonth(year, month);
}

wchar_t Upper(wchar_t c)
{
    return c >= L'a' && c <= L'z' ? static_cast<wchar_t>(c - L'a' + L'A') : c;
}

bool IsBlank(wchar_t c)
{
    // The no-break space U+00A0 counts as a blank too.
    return c == L' ' || c == L'\t' || c == L'\u00A0';
}

/// Reads a text left to right; every read either consumes what it names or fails.
class CReader
{
public:
    // Keeps a reference to `text`, so the text must outlive the reader, as Parse's argument does.
    explicit CReader(const std::wstring& text) : m_text(text)
    {
        // Blanks around the text are no part of it.
        m_end = text.size();
        // m_end stops before trailing blanks, so AtEnd holds right after the last field even when
        // blanks follow it.
        while (m_end > 0 && IsBlank(text[m_end - 1]))
            --m_end;
        SkipBlanks();
    }

    std::size_t Position() const { return m_pos; }
    bool AtEnd() const { return m_pos == m_end; }

    void SkipBlanks()
    {
        while (m_pos < m_end && IsBlank(m_text[m_pos]))
            ++m_pos;
    }

    bool Char(wchar_t c)
    {
        if (m_pos >= m_end || m_text[m_pos] != c)
            return false;
        ++m_pos;
        return true;
    }

    /// minDigits to maxDigits ASCII digits, as many as there are; -1 without them.
    int Digits(std::size_t minDigits, std::size_t maxDigits)
    {
        std::size_t count = 0;
        int value = 0;
        // Stops at maxDigits even if more digits follow, and leaves those for the next read:
        // Digits(1, 2) on "123" gives 12 and leaves "3".
        while (count < maxDigits && m_pos < m_end && m_text[m_pos] >= L'0' && m_text[m_pos] <= L'9')
        {
            value = value * 10 + (m_text[m_pos++] - L'0');
            ++count;
        }
        // The count > 0 test means at least one digit is needed even when minDigits is 0.
        return count >= minDigits && count > 0 ? value : -1;
    }

    /// A number of 1 or 2 digits within [low, high]; -1 otherwise.
    int Number(int low, int high)
    {
        const int value = Digits(1, 2);
        // Out of range fails rather than clamping: "32" read for a day (1 to 31) gives -1. Digits'
        // own -1 is also below every low bound used here.
        return value >= low && value <= high ? value : -1;
    }

    /// The index of the name (whole, or its first three letters) standing
    /// here in any letter case; -1 for none.
    int Name(const wchar_t* const* names, int count, bool abbreviated)
    {
        for (int i = 0; i < count; ++i)
        {
            // Names are tried in table order, and the first one that matches wins.
            const std::wstring name = abbreviated ? std::wstring(names[i], 3) : std::wstring(names[i]);
            if (m_end - m_pos < name.size())
                continue;
            if (std::equal(name.begin(), name.end(), m_text.begin() + static_cast<std::ptrdiff_t>(m_pos),
                           [](wchar_t a, wchar_t b) { return Upper(a) == Upper(b); }))
            {
                m_pos += name.size();
                return i;
            }
        }
        return -1;
    }

    /// A, P, AM or PM in any case: 0 for the morning, 1 for the afternoon, -1 for none.
    int Half()
    {
        if (m_pos >= m_end)
            return -1;
        // A or P alone is enough; an M after it is consumed when present.
        const wchar_t first = Upper(m_text[m_pos]);
        if (first != L'A' && first != L'P')
            return -1;
        ++m_pos;
        if (m_pos < m_end && Upper(m_text[m_pos]) == L'M')
            ++m_pos;
        return first == L'P' ? 1 : 0;
    }

private:
    const std::wstring& m_text;
    std::size_t m_pos = 0;
    std::size_t m_end = 0;
};

/// The fields a text named; -1 for those it did not.
struct SFields
{
    int day = -1;
    int weekday = -1;
    int month = -1;
    int year = -1;
    int hour12 = -1;
    int hour24 = -1;
    int minute = -1;
    int second = -1;
    int half = -1;
    // Set by any d, M or y element, even a weekday name; Combine validates the date only when this
    // is set.
    bool date = false;

    /// A field named twice must name one value.
    static bool Set(int* field, int value)
    {
        // Rejects a failed read (negative) and a second, different value: picture "d/d" with text
        // "3/4" fails.
        if (value < 0 || (*field >= 0 && *field != value))
            return false;
        *field = value;
        return true;
    }
};

bool ReadElement(const SToken& token, CReader& reader, SFields& fields)
{
    switch (token.letter)
    {
    case L'd':
        fields.date = true;
        // d and dd read a day number, ddd and dddd a weekday name, which Combine later checks
        // against the date.
        if (token.run <= 2)
            return SFields::Set(&fields.day, reader.Number(1, 31));
        return SFields::Set(&fields.weekday, reader.Name(kDays, 7, token.run == 3));
    case L'M':
    {
        fields.date = true;
        const int month =
            token.run <= 2 ? reader.Number(1, 12) : reader.Name(kMonths, 12, token.run == 3) + 1;
        return month > 0 && SFields::Set(&fields.month, month);
    }
    case L'y':
    {
        fields.date = true;
        if (token.run >= 3)
        {
            // yyy and longer read exactly four digits; year 0 is refused.
            const int year = reader.Digits(4, 4);
            return year >= 1 && SFields::Set(&fields.year, year);
        }
        // Two digits name a year from 1930 to 2029.
        const int year = reader.Digits(1, 2);
        // A lone y reads one or two digits: "5" gives 2005 and "99" gives 1999.
        return year >= 0 && SFields::Set(&fields.year, year < 30 ? 2000 + year : 1900 + year);
    }
    case L'h':
        return SFields::Set(&fields.hour12, reader.Number(1, 12));
    case L'H':
        return SFields::Set(&fields.hour24, reader.Number(0, 23));
    case L'm':
        return SFields::Set(&fields.minute, reader.Number(0, 59));
    case L's':
        return SFields::Set(&fields.second, reader.Number(0, 59));
    case L't':
        return SFields::Set(&fields.half, reader.Half());
    default:
        return false;
    }
}

/// The fields read into a copy of *time; false when they name no valid date or time.
bool Combine(const SFields& fields, std::tm* time)
{
    // Fields the text did not name keep their values from *time, so the picture "HH:mm" leaves the
    // date as it was.
    if (fields.year >= 0)
        time->tm_year = fields.year - 1900;
    if (fields.month >= 0)
        time->tm_mon = fields.month - 1;
    if (fields.day >= 0)
        time->tm_mday = fields.day;
    if (fields.hour24 >= 0)
    {
        // A marker beside a 24-hour hour must name its half of the day.
        if (fields.half >= 0 && (fields.hour24 >= 12) != (fields.half == 1))
            return false;
        time->tm_hour = fields.hour24;
    }
    else if (fields.hour12 >= 0)
        time->tm_hour = fields.hour12 % 12 + (fields.half == 1 ? 12 : 0);
    else if (fields.half >= 0)
        time->tm_hour = time->tm_hour % 12 + (fields.half == 1 ? 12 : 0);
    if (fields.minute >= 0)
        time->tm_min = fields.minute;
    if (fields.second >= 0)
        time->tm_sec = fields.second;
    if (!fields.date)
        return true;
    const int year = time->tm_year + 1900;
    const int month = time->tm_mon + 1;
    // The merged date is checked, so a day read from the text is tested against the month and year
    // kept from *time: "31" read into a February time fails.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || time->tm_mday < 1 ||
        time->tm_mday > DaysInMonth(year, month))
        return false;
    SetDerivedFields(time);
    // A weekday name that was read must agree with the weekday computed from the date.
    return fields.weekday < 0 || fields.weekday == time->tm_wday;
}

} // namespace

std::wstring CDatePicture::Format(const std::wstring& picture, const std::tm& time)
{
    std::wstring out;
    // Hour 0 shows as 12 and hour 13 as 1.
    const int hour12 = time.tm_hour % 12 == 0 ? 12 : time.tm_hour % 12;
    for (const SToken& token : Tokens(picture))
    {
        const std::size_t run = token.run;
        switch (token.letter)
        {
        case 0:
            out += token.literal;
            break;
        case L'd':
            // dd pads with zeros (5 gives "05"); d does not.
            if (run <= 2)
                out += Number(time.tm_mday, run);
            else if (time.tm_wday >= 0 && time.tm_wday < 7)
                out += run == 3 ? std::wstring(kDays[time.tm_wday]).substr(0, 3) : kDays[time.tm_wday];
            break;
        case L'M':
            if (run <= 2)
                out += Number(time.tm_mon + 1, run);
            else if (time.tm_mon >= 0 && time.tm_mon < 12)
                out += run == 3 ? std::wstring(kMonths[time.tm_mon]).substr(0, 3) : kMonths[time.tm_mon];
            break;
        case L'y':
        {
            const int year = time.tm_year + 1900;
            if (run <= 2)
                out += Number(year % 100, run);
            else
                out += Number(year, 4);
            break;
        }
        case L'h':
            // Runs longer than two still give at most two-digit padding.
            out += Number(hour12, run > 2 ? 2 : run);
            break;
        case L'H':
            out += Number(time.tm_hour, run > 2 ? 2 : run);
            break;
        case L'm':
            out += Number(time.tm_min, run > 2 ? 2 : run);
            break;
        case L's':
            out += Number(time.tm_sec, run > 2 ? 2 : run);
            break;
        case L't':
            // t writes "A" or "P"; tt and longer write "AM" or "PM".
            out += run == 1 ? (time.tm_hour < 12 ? L"A" : L"P") : (time.tm_hour < 12 ? L"AM" : L"PM");
            break;
        default:
            break;
        }
    }
    return out;
}

bool CDatePicture::Parse(const std::wstring& picture, const std::wstring& text, std::tm* time,
                         std::vector<SSpan>* spans)
{
    CReader reader(text);
    SFields fields;
    std::vector<SSpan> found;
    for (const SToken& token : Tokens(picture))
    {
        if (token.letter == 0)
        {
            for (const wchar_t c : token.literal)
            {
                // A blank in the picture matches any number of blanks in the text, including none.
                if (IsBlank(c))
                    reader.SkipBlanks();
                else if (!reader.Char(c))
                    return false;
            }
            continue;
        }
        // Blanks are allowed before the marker even where the picture has none, so "h:mmtt" reads
        // "3:05 PM".
        if (token.letter == L't')
            reader.SkipBlanks();
        // Spans are indices into the whole text, leading blanks included; for t, begin comes after
        // the skipped blanks.
        const std::size_t begin = reader.Position();
        if (!ReadElement(token, reader, fields))
            return false;
        found.push_back(SSpan{token.letter, begin, reader.Position()});
    }
    // Combine works on a copy, so a failure leaves *time untouched; text left over after the last
    // token fails too.
    std::tm result = *time;
    if (!reader.AtEnd() || !Combine(fields, &result))
        return false;
    *time = result;
    if (spans)
        *spans = std::move(found);
    return true;
}

void CDatePicture::Step(wchar_t element, int steps, std::tm* time)
{
    const auto around = [steps](int value, int size)
    {
        // Taking steps % size first keeps the sum small; a negative remainder is then brought back
        // into range: value 0, steps -1, size 12 gives -1, then 11.
        const int moved = (value + steps % size) % size;
        return moved < 0 ? moved + size : moved;
    };
    const bool date = element == L'd' || element == L'M' || element == L'y';
    // Date steps need a valid month, because DaysInMonth indexes its table with it.
    if (date && (time->tm_mon < 0 || time->tm_mon > 11))
        return;
    switch (element)
    {
    case L'd':
        // The day wraps within its month without carrying into the month: 31 January plus 1 gives
        // 1 January.
        time->tm_mday = around(time->tm_mday - 1, DaysInMonth(time->tm_year + 1900, time->tm_mon + 1)) + 1;
        break;
    case L'M':
        // The month wraps without changing the year: December plus 1 gives January of the same
        // year.
        time->tm_mon = around(time->tm_mon, 12);
        break;
    case L'y':
    {
        const long long year = static_cast<long long>(time->tm_year) + 1900 + steps;
        // The sum is done in long long, so huge steps cannot overflow before the clamp.
        time->tm_year = static_cast<int>(std::clamp(year, 1LL, 9999LL)) - 1900;
        break;
    }
    case L'h':
    case L'H':
        // h and H both go round all 24 hours: 23 plus 1 gives 0.
        time->tm_hour = around(time->tm_hour, 24);
        break;
    case L'm':
        time->tm_min = around(time->tm_min, 60);
        break;
    case L's':
        time->tm_sec = around(time->tm_sec, 60);
        break;
    case L't':
        // Only an odd number of steps flips the half; the marker returns before the date is
        // recalculated.
        if (steps % 2 != 0)
            time->tm_hour = (time->tm_hour + 12) % 24;
        return;
    default:
        return;
    }
    if (date)
    {
        // After a month or year change, the day is cut to the new month's length: 29 February 2024
        // plus one year gives 28 February 2025.
        time->tm_mday = std::min(time->tm_mday, DaysInMonth(time->tm_year + 1900, time->tm_mon + 1));
        SetDerivedFields(time);
    }
}

int CDatePicture::Weekday(int year, int month, int day)
{
    static constexpr int kMonthOffset[12] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
    // January and February count as the end of the previous year, so that year's leap day falls
    // after them.
    if (month < 3)
        --year;
    // Worked example, Weekday(2024, 1, 1): year becomes 2023, then 2023 + 505 - 20 + 5 + 0 + 1 =
    // 2514, and 2514 % 7 = 1, Monday.
    return (year + year / 4 - year / 100 + year / 400 + kMonthOffset[month - 1] + day) % 7;
}
