/*
 * Finds the widest text a date or time pattern can produce in a font. It formats sample instants
 * through CDatePicture, turns every digit into the font's widest digit, and measures each distinct
 * result. WidestDigit picks that digit, WidestText builds and measures the candidates, and
 * WidestWidth measures the winner once more.
 */
#include "views/DateTimeWidth.h"

#include "platform/DatePicture.h"
#include "views/TextMeasure.h"

#include <ctime>
#include <set>

namespace
{

wchar_t WidestDigit(CTextMeasure& measure)
{
    wchar_t widest = L'0';
    // Starting at -1 lets the first digit win even at zero width; only a strictly wider digit
    // replaces it, so ties keep the lower digit.
    int width = -1;
    for (wchar_t digit = L'0'; digit <= L'9'; ++digit)
    {
        const int w = measure.TextWidth(std::wstring_view(&digit, 1));
        if (w > width)
        {
            width = w;
            widest = digit;
        }
    }
    return widest;
}

std::wstring WithDigit(std::wstring text, wchar_t digit)
{
    for (wchar_t& c : text)
        if (c >= L'0' && c <= L'9')
            c = digit;
    return text;
}

} // namespace

std::wstring CDateTimeWidth::WidestText(CTextMeasure& measure, const std::wstring& pattern)
{
    // Days 22 to 28 of every month give every month and weekday name with
    // two-digit days; 10 and 22 o'clock give two-digit hours in the morning
    // and the afternoon on either clock; 58 two-digit minutes and seconds.
    constexpr int kYear = 2026;
    const wchar_t digit = WidestDigit(measure);
    // The set drops texts that the digit substitution makes identical; a pattern of digits only
    // yields a single candidate.
    std::set<std::wstring> texts;
    for (int month = 1; month <= 12; ++month)
        for (int day = 22; day <= 28; ++day)
            for (const int hour : {10, 22})
            {
                // Only the fields set here are filled and nothing normalises the struct, so the
                // weekday has to be supplied explicitly.
                std::tm time{};
                time.tm_year = kYear - 1900;
                time.tm_mon = month - 1;
                time.tm_mday = day;
                time.tm_wday = CDatePicture::Weekday(kYear, month, day);
                time.tm_hour = hour;
                time.tm_min = 58;
                time.tm_sec = 58;
                texts.insert(WithDigit(CDatePicture::Format(pattern, time), digit));
            }
    std::wstring widest;
    // Ties keep the first text in the set's sorted order.
    int width = -1;
    for (const std::wstring& text : texts)
    {
        const int w = measure.TextWidth(text);
        if (w > width)
        {
            width = w;
            widest = text;
        }
    }
    return widest;
}

int CDateTimeWidth::WidestWidth(CTextMeasure& measure, const std::wstring& pattern)
{
    return measure.TextWidth(WidestText(measure, pattern));
}
