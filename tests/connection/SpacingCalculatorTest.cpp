// The k arithmetic, the checks on OK and the spacing word, without the dialog.

#include "app/connection/SpacingCalculator.h"

#include <gtest/gtest.h>

namespace
{

using Calc = CSpacingCalculator;
using TMeasSettings = Calc::TMeasSettings;

// Builds the stored settings each case starts from; contactSpacing holds 0x1234, so a case can
// tell whether Accept rewrote it (bulk cases keep 0x1234, surface cases do not).
TMeasSettings Record()
{
    TMeasSettings record{};
    record.defaultSpacing = 500;
    record.contactSpacing = 0x1234;
    return record;
}

// Builds surface-mode input; length and diameter default to 0 because only the cylinder cases read
// them, and depth keeps whatever SInput gives it.
Calc::SInput Surface(int shape, bool custom, double spacing, double length = 0, double diameter = 0)
{
    Calc::SInput input;
    input.mode = Calc::modeSurface;
    input.shape = shape;
    input.customSpacing = custom;
    input.spacing = spacing;
    input.length = length;
    input.diameter = diameter;
    return input;
}

// Builds bulk-mode input with spacing forced to 0, so the bulk results below cannot depend on a
// spacing value.
Calc::SInput Bulk(int shape, double length, double diameter, double depth)
{
    Calc::SInput input;
    input.mode = Calc::modeBulk;
    input.shape = shape;
    input.length = length;
    input.diameter = diameter;
    input.depth = depth;
    input.spacing = 0.0;
    return input;
}

// One accepted input, with the text LiveFactorText should show and the contactSpacing and
// spacingWord that Accept should write into the record.
struct SAcceptCase
{
    const char* name;
    Calc::SInput input;
    const wchar_t* liveK;
    std::uint16_t contactSpacing;
    std::uint16_t spacingWord;
};

// Worked bulk numbers: for a prism k = depth * width / length / 10 = 200 * 50 / 100 / 10 = 10, and
// the word is round(k * 100 / 2pi) = round(159.15) = 159. For a surface flat with custom spacing,
// 38.04 mm is stored in tenths, 380.4 -> 380, in both fields.
TEST(SpacingCalculator, AcceptedSettingsGiveTheFactorAndTheSpacingWord)
{
    // Surface cases rewrite contactSpacing: 0xFFFF when the default spacing is used, and the
    // custom spacing in tenths otherwise (50.0 -> 500). Bulk cases leave it at 0x1234.
    const SAcceptCase cases[] = {
        {"surface flat default", Surface(Calc::shapeFlat, false, 50.0), L"1.000", 0xFFFF, 0xFFFF},
        {"surface cylinder custom", Surface(Calc::shapeCylinder, true, 50.0, 300.0, 100.0), L"2.336", 500,
         186},
        // Default spacing 50 mm with the cylinder: the word follows k.
        {"surface cylinder default", Surface(Calc::shapeCylinder, false, 50.0, 300.0, 100.0), L"2.336",
         0xFFFF, 186},
        {"surface flat custom", Surface(Calc::shapeFlat, true, 38.04), L"1.000", 380, 380},
        {"bulk prism", Bulk(Calc::shapePrism, 100.0, 50.0, 200.0), L"10.000", 0x1234, 159},
        // k = pi * 25^2 / 100 / 10 = 1.9635; word = round(196.35 / 2pi) = 31
        {"bulk cylinder", Bulk(Calc::shapeCylinder, 100.0, 50.0, 0.0), L"1.963", 0x1234, 31},
    };
    // Each case gets fresh records, so neither call sees what an earlier case wrote.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        TMeasSettings live = Record();
        // The live text is k with three decimals, computed from the same input that Accept checks
        // next.
        EXPECT_EQ(Calc::LiveFactorText(c.input, live), c.liveK);
        TMeasSettings record = Record();
        std::wstring error;
        // The message is narrowed one wchar_t at a time, so it reads correctly only when it is
        // plain ASCII.
        ASSERT_TRUE(Calc::Accept(c.input, record, error)) << std::string(error.begin(), error.end());
        EXPECT_EQ(record.contactSpacing, c.contactSpacing);
        EXPECT_EQ(record.spacingWord, c.spacingWord);
        // Accept also copies mode and shape into the record; they are compared as int because the
        // record's field types differ from SInput's.
        EXPECT_EQ(static_cast<int>(record.mode), c.input.mode);
        EXPECT_EQ(static_cast<int>(record.shape), c.input.shape);
    }
}

// Dimensions are stored in tenths of a millimetre and rounded: 100.04 -> 1000, 50.05 -> 501,
// 199.96 -> 1999.6 -> 2000.
TEST(SpacingCalculator, GeometricCorrectionStoresRoundedDimensions)
{
    TMeasSettings record = Record();
    std::wstring error;
    ASSERT_TRUE(Calc::Accept(Bulk(Calc::shapePrism, 100.04, 50.05, 199.96), record, error));
    EXPECT_EQ(record.length, 1000);
    EXPECT_EQ(record.diameter, 501);
    EXPECT_EQ(record.depth, 2000);
    EXPECT_EQ(record.correctionKind, Device::NCorrectionKind::Geometric);
    // The factor comes from the stored, rounded values (200.0 * 50.1 / 100.0 / 10 = 10.02), not
    // from the typed ones, so it matches what the record holds.
    EXPECT_FLOAT_EQ(record.correctionFactor, static_cast<float>(200.0 * 50.1 / 100.0 / 10.0));

    // The smallest dimension the instrument can hold, 0.1 mm, and the largest.
    record = Record();
    // 6500.04 mm stores as 65000 and 0.05 mm as 1: the two ends of the range Accept still takes.
    ASSERT_TRUE(Calc::Accept(Bulk(Calc::shapePrism, 6500.04, 0.05, 0.05), record, error));
    EXPECT_EQ(record.length, 65000);
    EXPECT_EQ(record.diameter, 1);
    EXPECT_EQ(record.depth, 1);
}

// One refused input and the exact message Accept must put in its error argument.
struct SRefusedCase
{
    const char* name;
    Calc::SInput input;
    const wchar_t* message;
};

// A flat surface at the default spacing whose correction is set to a custom factor.
Calc::SInput Custom(double factor)
{
    Calc::SInput input = Surface(Calc::shapeFlat, false, 50.0);
    input.correction = Calc::correctionCustom;
    input.customFactor = factor;
    return input;
}

// Each case below must make Accept return false with its exact message. The messages name the
// field that failed and the range it must lie in.
TEST(SpacingCalculator, RefusedValuesGiveTheirMessage)
{
    const SRefusedCase cases[] = {
        {"diameter ratio", Surface(Calc::shapeCylinder, true, 50.0, 300.0, 250.0),
         L"Either the ratio diameter/spacing (d/a) or length/spacing (l/a) is out of range!\r\n"
         L"Valid range is d/a <= 4.0 and l/a >= 5.0"},
        {"spacing too small", Surface(Calc::shapeFlat, true, 19.9),
         L"Contact Spacing is out of range!\r\nValid range is: 20.000....600.000"},
        {"spacing too large", Surface(Calc::shapeFlat, true, 600.1),
         L"Contact Spacing is out of range!\r\nValid range is: 20.000....600.000"},
        {"custom factor", Custom(0.05),
         L"Custom Correction is out of range!\r\nValid range is: 0.100....100.000"},
        {"length", Bulk(Calc::shapeCylinder, 6500.1, 10.0, 0.0),
         L"Length is out of range!\r\nValid range is: 0.000....6500.000"},
        {"width", Bulk(Calc::shapePrism, 10.0, 0.0, 10.0),
         L"Width is out of range!\r\nValid range is: 0.000....6500.000"},
        {"diameter", Bulk(Calc::shapeCylinder, 10.0, -1.0, 0.0),
         L"Diameter is out of range!\r\nValid range is: 0.000....6500.000"},
        {"depth", Bulk(Calc::shapePrism, 10.0, 10.0, 0.0),
         L"Depth is out of range!\r\nValid range is: 0.000....6500.000"},
        // Dimensions are checked as stored, in tenths: 0.04 mm stores as 0, and
        // a factor of 0 (or a division by 0) would reach the instrument.
        {"diameter stored as 0", Bulk(Calc::shapeCylinder, 100.0, 0.04, 0.0),
         L"Diameter is out of range!\r\nValid range is: 0.000....6500.000"},
        {"width stored as 0", Bulk(Calc::shapePrism, 100.0, 0.04, 200.0),
         L"Width is out of range!\r\nValid range is: 0.000....6500.000"},
        {"depth stored as 0", Bulk(Calc::shapePrism, 100.0, 50.0, 0.04),
         L"Depth is out of range!\r\nValid range is: 0.000....6500.000"},
        {"length stored as 0", Bulk(Calc::shapeCylinder, 0.04, 50.0, 0.0),
         L"Length is out of range!\r\nValid range is: 0.000....6500.000"},
        {"surface diameter stored as 0", Surface(Calc::shapeCylinder, true, 50.0, 300.0, 0.04),
         L"Diameter is out of range!\r\nValid range is: 0.000....6500.000"},
        {"length stored above the bound", Bulk(Calc::shapeCylinder, 6500.05, 10.0, 0.0),
         L"Length is out of range!\r\nValid range is: 0.000....6500.000"},
        // The word is 16 bits wide: k = 4225000 would need 67 million.
        {"word too large", Bulk(Calc::shapePrism, 1.0, 6500.0, 6500.0),
         L"These settings give the instrument a spacing value of 67242962, which it cannot store.\r\n"
         L"Valid range is: 0....65534"},
        // k = 4117.7 rounds to 65535, the instrument's "not set".
        {"word is not set", Bulk(Calc::shapePrism, 100.0, 1000.0, 4117.7),
         L"These settings give the instrument a spacing value of 65535, which it cannot store.\r\n"
         L"Valid range is: 0....65534"},
    };
    // A fresh record for each case, so a refusal is judged only on its own input.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        TMeasSettings record = Record();
        std::wstring error;
        EXPECT_FALSE(Calc::Accept(c.input, record, error));
        EXPECT_EQ(error, c.message);
    }
}

// A failed ratio or dimension check shows "--". A custom factor is shown as 0.000 when it is below
// its range (0.05 < 0.1), and as its own value when it is in range.
TEST(SpacingCalculator, LiveFactorShowsDashesOrZeroForRefusedValues)
{
    TMeasSettings record = Record();
    // The diameter ratio here is 250 / 50 = 5, above the 4.0 limit, so the live text gives up.
    EXPECT_EQ(Calc::LiveFactorText(Surface(Calc::shapeCylinder, true, 50.0, 300.0, 250.0), record), L"--");
    EXPECT_EQ(Calc::LiveFactorText(Bulk(Calc::shapeCylinder, 100.0, 0.04, 0.0), record), L"--");
    // A custom factor of 0 also shows as 0.000, not as "--".
    EXPECT_EQ(Calc::LiveFactorText(Custom(0.0), record), L"0.000");
    EXPECT_EQ(Calc::LiveFactorText(Custom(0.05), record), L"0.000");
    EXPECT_EQ(Calc::LiveFactorText(Custom(2.5), record), L"2.500");
    // Bulk ignores the spacing edit's "--".
    EXPECT_EQ(Calc::LiveFactorText(Bulk(Calc::shapePrism, 100.0, 50.0, 200.0), record), L"10.000");
}

// Each mode has its own list. Surface lists flat then cylinder; bulk lists cylinder then prism. An
// index outside the list reads as flat, and a shape missing from a mode's list has position -1.
TEST(SpacingCalculator, ShapesAreReadByListPosition)
{
    EXPECT_EQ(Calc::ShapeAt(Calc::modeSurface, 0), Calc::shapeFlat);
    EXPECT_EQ(Calc::ShapeAt(Calc::modeSurface, 1), Calc::shapeCylinder);
    EXPECT_EQ(Calc::ShapeAt(Calc::modeBulk, 0), Calc::shapeCylinder);
    EXPECT_EQ(Calc::ShapeAt(Calc::modeBulk, 1), Calc::shapePrism);
    EXPECT_EQ(Calc::ShapeAt(Calc::modeBulk, -1), Calc::shapeFlat);
    EXPECT_EQ(Calc::PositionOf(Calc::modeSurface, Calc::shapePrism), -1);
    EXPECT_EQ(Calc::PositionOf(Calc::modeBulk, Calc::shapePrism), 1);
}

// A comma works as the decimal point and leading blanks are skipped. Text that does not parse,
// including an empty string, gives 0 instead of failing.
TEST(SpacingCalculator, NumbersParseWithPointOrCommaAndGarbageReadsAsZero)
{
    EXPECT_DOUBLE_EQ(Calc::ParseNumber(L"12.5"), 12.5);
    EXPECT_DOUBLE_EQ(Calc::ParseNumber(L" 12,5"), 12.5);
    EXPECT_DOUBLE_EQ(Calc::ParseNumber(L"-3"), -3.0);
    // The spacing edit's "--" placeholder parses as 0.
    EXPECT_DOUBLE_EQ(Calc::ParseNumber(L"--"), 0.0);
    EXPECT_DOUBLE_EQ(Calc::ParseNumber(L"abc"), 0.0);
    EXPECT_DOUBLE_EQ(Calc::ParseNumber(L""), 0.0);
}

} // namespace
