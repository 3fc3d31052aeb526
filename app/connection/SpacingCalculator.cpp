/*
 * Validates what the contact-spacing dialog holds and turns it into an instrument settings record:
 * a correction factor, specimen dimensions stored in tenths of a millimetre, a contact spacing and
 * a spacing word. ComputeFactor does the shape-dependent factor arithmetic. It takes each
 * dimension through TakeDimension, so the factor is computed from the value as it will be stored,
 * and it writes the stored dimension into the record as it goes. LiveFactorText runs it silently
 * to show a running total while the user types. Accept runs it with error text, then derives the
 * spacing word. ParseNumber reads the dialog's text the same way under any locale.
 */
#include "app/connection/SpacingCalculator.h"

#include "app/connection/TextPattern.h"
#include "resources/StringIds.h"
#include "resources/StringTable.h"

#include <cmath>
#include <cstdlib>
#include <cwchar>

namespace
{

using Resources::CStringTable;
namespace Ids = Resources::Ids;

// Single-precision constants, as the instrument's firmware uses them.
constexpr double kTwoPi = static_cast<double>(6.2831853f);
constexpr double kPi = static_cast<double>(3.14159265f);
constexpr double kC1 = static_cast<double>(1.1f);
constexpr double kC2 = static_cast<double>(0.73f);
constexpr double kC3 = static_cast<double>(7.82f);
// In millimetres. Stored as tenths, the largest value is 65000, which still fits the 16-bit field.
constexpr double kMaxDimension = 6500.0;
// Surface geometric correction needs diameter/spacing at most 4 and length/spacing at least 5.
constexpr double kMaxDiameterRatio = 4.0;
constexpr double kMinLengthRatio = 5.0;
// Custom contact spacing in millimetres, stored as tenths from 200 to 6000.
constexpr double kMinSpacing = 20.0;
constexpr double kMaxSpacing = 600.0;
constexpr float kMinCustomFactor = 0.1f;
constexpr float kMaxCustomFactor = 100.0f;
// 0xFFFF is the instrument's "not set"; it is never a computed value.
constexpr double kMaxSpacingWord = 65534.0;

// The error pointer may be null: LiveFactorText passes nullptr and wants only the result.
void SetError(std::wstring* error, std::wstring text)
{
    if (error)
        *error = std::move(text);
}

/// Checks a dimension as it will be stored, rounded to tenths, and stores it;
/// the value becomes the stored one. A value that rounds to 0 (0.04 mm) is
/// refused: the instrument would get a factor of 0 or a division by it.
bool TakeDimension(double& value, std::uint16_t& field, unsigned nameId, std::wstring* error)
{
    // Rounds half up to tenths. For example, 12.34 gives trunc(123.9) = 123, stored as 123, and
    // the value becomes 12.3. The negated test also refuses negatives and NaN.
    const double stored = std::trunc(value * 10.0 + 0.5);
    if (!(stored > 0.0 && stored <= kMaxDimension * 10.0))
    {
        SetError(error, CSpacingCalculator::RangeMessage(nameId, 0.0, kMaxDimension));
        return false;
    }
    field = static_cast<std::uint16_t>(stored);
    // The caller's copy now holds the stored value, so the factor below matches what the
    // instrument gets.
    value = field / 10.0;
    return true;
}

/// The shape as the lists of a mode can hold it.
int Normalised(int mode, int shape)
{
    // Surface lists hold flat and cylinder, bulk lists hold cylinder and prism; a shape outside
    // the mode's list becomes cylinder, so flat in bulk is treated as cylinder.
    if (mode == CSpacingCalculator::modeSurface)
        return shape == CSpacingCalculator::shapeFlat ? CSpacingCalculator::shapeFlat
                                                      : CSpacingCalculator::shapeCylinder;
    return shape == CSpacingCalculator::shapePrism ? CSpacingCalculator::shapePrism
                                                   : CSpacingCalculator::shapeCylinder;
}

} // namespace

// Surface: 0 is flat, 1 is cylinder. Bulk: 0 is cylinder, 1 is prism. Any other position, such as
// -1 for no selection, gives flat.
int CSpacingCalculator::ShapeAt(int mode, int position)
{
    if (position < 0 || position > 1)
        return shapeFlat;
    if (mode == modeSurface)
        return position == 0 ? shapeFlat : shapeCylinder;
    return position == 0 ? shapeCylinder : shapePrism;
}

// Returns -1 when the mode's list does not hold the shape, for example flat in bulk mode.
int CSpacingCalculator::PositionOf(int mode, int shape)
{
    for (int position = 0; position < ShapeCount(mode); ++position)
        if (ShapeAt(mode, position) == shape)
            return position;
    return -1;
}

std::wstring CSpacingCalculator::RangeMessage(unsigned nameId, double minimum, double maximum)
{
    return CTextPattern::Format(CStringTable::Text(Ids::kValueOutOfRange),
                                {CStringTable::Text(nameId), minimum, maximum});
}

// Accepts comma or point as the decimal sign and ignores trailing text, so "3,25 mm" gives 3.25.
// Any character above ASCII makes the whole result 0.
double CSpacingCalculator::ParseNumber(const std::wstring& text)
{
    std::string narrow;
    for (wchar_t c : text)
    {
        if (c == L',')
            c = L'.';
        if (c > 0x7F)
            return 0.0;
        narrow.push_back(static_cast<char>(c));
    }
    // strtod follows LC_NUMERIC; parse the integer and fraction parts ourselves.
    std::size_t i = narrow.find_first_not_of(" \t");
    if (i == std::string::npos)
        return 0.0;
    bool negative = false;
    if (narrow[i] == '+' || narrow[i] == '-')
        negative = narrow[i++] == '-';
    double value = 0.0;
    bool digits = false;
    // The digits flag is raised only after a digit is consumed, in both the integer and the
    // fraction loop.
    for (; i < narrow.size() && narrow[i] >= '0' && narrow[i] <= '9'; ++i, digits = true)
        value = value * 10.0 + (narrow[i] - '0');
    if (i < narrow.size() && narrow[i] == '.')
    {
        double scale = 0.1;
        for (++i; i < narrow.size() && narrow[i] >= '0' && narrow[i] <= '9';
             ++i, scale /= 10.0, digits = true)
            value += (narrow[i] - '0') * scale;
    }
    // Text with no digits ("", "--", "+", ".") gives 0, which the range checks later refuse.
    if (!digits)
        return 0.0;
    return negative ? -value : value;
}

// k starts at 1 so a failing call still leaves a defined factor. With custom correction only the
// range check runs. With geometric correction the dimensions are validated and stored first, then
// the factor follows from mode and shape.
bool CSpacingCalculator::ComputeFactor(const SInput& input, double a, float& k, TMeasSettings& record,
                                       std::wstring* error)
{
    k = 1.0f;
    if (input.correction != correctionGeometric)
    {
        k = static_cast<float>(input.customFactor);
        // Compared in float, as stored. The negated test also refuses NaN; 0.05 or 0 is refused.
        if (!(k >= kMinCustomFactor && k <= kMaxCustomFactor))
        {
            SetError(error, RangeMessage(Ids::kRangeCustomCorrection, static_cast<double>(kMinCustomFactor),
                                         static_cast<double>(kMaxCustomFactor)));
            return false;
        }
        return true;
    }

    const int shape = Normalised(input.mode, input.shape);
    double length = input.length;
    double diameter = input.diameter;
    double depth = input.depth;
    // Flat needs no dimensions: its length and diameter are neither checked nor written to the
    // record.
    if (shape != shapeFlat)
    {
        if (!TakeDimension(length, record.length, Ids::kRangeLength, error))
            return false;
        const unsigned name = shape == shapePrism ? Ids::kRangeWidth : Ids::kRangeDiameter;
        if (!TakeDimension(diameter, record.diameter, name, error))
            return false;
    }
    if (shape == shapePrism && !TakeDimension(depth, record.depth, Ids::kRangeDepth, error))
        return false;

    if (input.mode == modeSurface)
    {
        // A flat surface specimen keeps the factor 1.
        if (shape == shapeFlat)
            return true;
        // A spacing of 0, which is what empty or "--" text parses to, would divide by zero below.
        if (!(a > 0.0))
        {
            SetError(error, RangeMessage(Ids::kRangeContactSpacing, 0.0, 0.0));
            return false;
        }
        // Example: diameter 10, length 100, spacing 5 gives x = 2 and y = 20, which pass. Then k =
        // 6.2832 / (1.1 − 0.365 + 1.955) ≈ 2.336.
        const double x = diameter / a;
        const double y = length / a;
        if (!(x <= kMaxDiameterRatio && y >= kMinLengthRatio))
        {
            SetError(error, CTextPattern::Format(CStringTable::Text(Ids::kRatioOutOfRange),
                                                 {kMaxDiameterRatio, kMinLengthRatio}));
            return false;
        }
        k = static_cast<float>(kTwoPi / (kC1 - kC2 / x + kC3 / (x * x)));
        return true;
    }
    // Bulk ignores the spacing. Example: a cylinder of diameter 10 and length 100 gives
    // π·25/100/10 ≈ 0.0785.
    if (shape == shapePrism)
        k = static_cast<float>(depth * diameter / length / 10.0);
    else
        k = static_cast<float>(kPi * (diameter / 2.0) * (diameter / 2.0) / length / 10.0);
    return true;
}

// The spacing counts only in surface mode. A failed geometric computation shows "--". A custom
// factor of 0, or out of range, shows "0.000". The record still receives any dimensions that
// passed.
std::wstring CSpacingCalculator::LiveFactorText(const SInput& input, TMeasSettings& record)
{
    const double a = input.mode == modeSurface ? input.spacing : 0.0;
    float k = 1.0f;
    if (input.correction == correctionGeometric)
        return ComputeFactor(input, a, k, record, nullptr) ? CTextPattern::Fixed(k, 3) : L"--";
    if (input.customFactor == 0.0)
        return L"0.000";
    return ComputeFactor(input, a, k, record, nullptr) ? CTextPattern::Fixed(k, 3) : L"0.000";
}

bool CSpacingCalculator::Accept(const SInput& input, TMeasSettings& record, std::wstring& error)
{
    const bool surface = input.mode == modeSurface;
    // Mode, shape and correction kind are written before any check, so they stay changed even when
    // Accept returns false.
    record.mode = surface ? Device::NMeasurementMode::Surface : Device::NMeasurementMode::Bulk;
    record.shape = static_cast<Device::NSpecimenShape>(input.shape);
    record.correctionKind = input.correction == correctionGeometric ? Device::NCorrectionKind::Geometric
                                                                    : Device::NCorrectionKind::Custom;

    // The record keeps spacings in tenths; a is in millimetres.
    double a = record.defaultSpacing / 10.0;
    if (surface && input.customSpacing)
    {
        a = input.spacing;
        if (!(a >= kMinSpacing && a <= kMaxSpacing))
        {
            error = RangeMessage(Ids::kRangeContactSpacing, kMinSpacing, kMaxSpacing);
            return false;
        }
        // Adding 0.05 before truncating keeps the first decimal. For example, 25.37 gives
        // trunc(253.75) = 253, and a becomes 25.3.
        record.contactSpacing = static_cast<std::uint16_t>(std::trunc(a * 10.0 + 0.05));
        a = record.contactSpacing / 10.0;
    }
    float k = 1.0f;
    const bool computed = ComputeFactor(input, a, k, record, &error);
    // Stored even on failure: 1, or the custom value that was refused.
    record.correctionFactor = k;
    if (!computed)
        return false;

    // Bulk: k·100/2π. Surface with default spacing: a·10·k/2π, with the contact spacing marked not
    // set. Custom spacing on flat: a·10. Otherwise: a·10·k/2π. Example: a = 5 and k = 2.336 give
    // 18.59, stored as 19.
    double word = 0.0;
    bool notSet = false;
    if (!surface)
        word = static_cast<double>(k) * 100.0 / kTwoPi;
    else if (!input.customSpacing)
    {
        record.contactSpacing = Device::CTerrionDevice::kSpacingNotSet;
        // With default spacing and a factor of exactly 1, as a flat specimen has, the word itself
        // is marked not set.
        notSet = k == 1.0f;
        word = a * 10.0 * static_cast<double>(k) / kTwoPi;
    }
    else if (Normalised(input.mode, input.shape) == shapeFlat)
        word = a * 10.0;
    else
        word = a * 10.0 * static_cast<double>(k) / kTwoPi;

    if (notSet)
    {
        record.spacingWord = Device::CTerrionDevice::kSpacingNotSet;
        return true;
    }
    // Rounded half up. The upper limit keeps a computed word from ever taking the not-set marker's
    // value.
    const double rounded = std::trunc(word + 0.5);
    if (!(rounded >= 0.0 && rounded <= kMaxSpacingWord))
    {
        error = CTextPattern::Format(CStringTable::Text(Ids::kSpacingWordOutOfRange), {rounded});
        return false;
    }
    record.spacingWord = static_cast<std::uint16_t>(rounded);
    return true;
}
