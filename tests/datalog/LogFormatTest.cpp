/*
 * Checks how a log's file name, heading line and rows are spelled, and how a log's end and its
 * name are read back. The largest part is the number format: a table states the rounding rules
 * case by case, then a slow big-integer reference is held to some of those cases and in turn
 * judges random and specially built doubles. Values are rounded twice, to 18 significant digits
 * and then to 7 decimals, halves away from zero both times, and from 10^18 up they turn
 * scientific. The reference also reports when the first rounding changed the result, through a
 * flag that has to be cleared before each value.
 */
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <random>

#include "datalog/LogFormat.h"
#include "platform/UInt128.h"

namespace quenlo {
namespace {

TEST(LogFormatTest, FileNames) {
    EXPECT_EQ(LogFileNameFor({2026, 3, 5, 9, 7, 3}), "20260305 090703.csv");
    EXPECT_EQ(LogFileNameFor({2026, 12, 31, 23, 59, 59}), "20261231 235959.csv");
    EXPECT_EQ(LogFileNameFor({2026, 3, 5, 9, 7, 3}, 2), "20260305 090703_2.csv");
    EXPECT_EQ(LogFileNameFor({2026, 3, 5, 9, 7, 3}, 12), "20260305 090703_12.csv");
}

TEST(LogFormatTest, HeaderQuotesEachHeadingWithoutBlanks) {
    // The literal is split after \xB0 because a hex escape takes in every hex digit that follows,
    // and the F of "F)" would be read as part of it.
    const std::string_view headings[] = {"A1",
                                         "Temp(\xB0"
                                         "F)"};
    EXPECT_EQ(HeaderLine(headings),
              "\"Date\",\"Time\",\"A1\",\"Temp(\xB0"
              "F)\"\r\n");
}

constexpr int Columns = 13;
const LocalTime Stamp{2026, 3, 5, 9, 7, 3};

TEST(LogFormatTest, AllZeroRecordOnNewYearsEve) {
    const std::array<double, Columns> values{};
    std::string expected = "12/31,23:59:59";
    for (int i = 0; i < Columns; ++i) expected += ",0.0000000";
    expected += "\r\n";
    const std::string row = FormatRow({2026, 12, 31, 23, 59, 59}, values, '.');
    EXPECT_EQ(row, expected);
    // 14 characters of date and time, 13 values of 10 characters each with their comma, and 2 for
    // the line end: 14 + 130 + 2 = 146.
    EXPECT_EQ(row.size(), 146u);
}

TEST(LogFormatTest, ValuesGoToTheirChannelsColumn) {
    std::array<double, Columns> values{};
    // Each value equals its own index, so a swapped or shifted column shows up in the expected
    // text.
    for (int c = 0; c < Columns; ++c) values[c] = c;
    EXPECT_EQ(FormatRow(Stamp, values, '.'),
              "03/05,09:07:03,0.0000000,1.0000000,2.0000000,3.0000000,4.0000000,5.0000000,"
              "6.0000000,7.0000000,8.0000000,9.0000000,10.0000000,11.0000000,12.0000000\r\n");
}

TEST(LogFormatTest, CommaSeparatorQuotesEachValue) {
    std::array<double, Columns> values{};
    values[0] = -0.5;
    const std::string row = FormatRow({}, values, ',');
    // The first 28 characters cover the stamp (14), a comma, the quoted value (12) and the comma
    // after it. The quotes keep the decimal comma from being taken for a column separator.
    EXPECT_EQ(row.substr(0, 28), "00/00,00:00:00,\"-0,5000000\",");
}

// One row of the table: the rule it guards, which labels a failure, the input, and the exact text
// expected with a point as separator.
struct ValueCase {
    const char* guards;
    double value;
    const char* text;
};

// Starts from an empty string because AppendLogValue adds to what is already there.
std::string Format(double v, char sep = '.') {
    std::string out;
    AppendLogValue(out, v, sep);
    return out;
}

TEST(LogFormatTest, ValueCases) {
    // Two rows worked through: 0.00390625 is exactly 1/256, so its 8th decimal is a true half and
    // it becomes 0.0039063, where rounding to even would give 0.0039062. 1.115e-05 lies just below
    // a half; 18 digits turn it into 0.0000111500..., and the second rounding then gives
    // 0.0000112, where a single rounding would give 0.0000111.
    const ValueCase cases[] = {
        {"negative half", -0.5, "-0.5000000"},
        {"integer and fraction", 1234.5, "1234.5000000"},
        {"half at the 7th decimal away from zero, not to even", 0.00390625, "0.0039063"},
        {"negative half away from zero", -0.00390625, "-0.0039063"},
        {"rounds to zero: no minus sign", -0.00000004, "0.0000000"},
        {"negative zero: no minus sign", -0.0, "0.0000000"},
        {"just past a half", -0.00000006, "-0.0000001"},
        {"the nearest double to 5e-8 lies below the half", 0.00000005, "0.0000000"},
        {"just above the half", 0.000000051, "0.0000001"},
        {"carry through every digit", 9.99999999999, "10.0000000"},
        {"channel 8 at 250 counts", 250 * 0.18 + 32, "77.0000000"},
        {"default LVDT scale", 1.0 / 1400, "0.0007143"},
        {"tie at the 18th digit, away from zero (to_chars would give ...062)", 10000000000.00390625,
         "10000000000.0039063"},
        {"a tie only after the 18-digit step (exactly 0.0000111499999999999999719...)", 1.115e-05,
         "0.0000112"},
        {"integer beyond 2^53", 9007199254740993.0, "9007199254740992.0000000"},
        {"largest double below 10^18", 999999999999999872.0, "999999999999999872.0000000"},
        {"10^18 goes scientific", 1e18, "1E18"},
        {"scientific drops trailing zeros", 1.5e20, "1.5E20"},
        {"negative scientific, 18 digits of 2^70", -1180591620717411303424.0,
         "-1.1805916207174113E21"},
        {"largest double, 18 digits", 1.7976931348623157e308, "1.79769313486231571E308"},
        {"denormal", 4.9406564584124654e-324, "0.0000000"},
        {"infinity from an overflowing scale", INFINITY, "INF"},
        {"negative infinity", -INFINITY, "-INF"},
    };
    for (const ValueCase& c : cases) {
        SCOPED_TRACE(c.guards);
        EXPECT_EQ(Format(c.value), c.text);
    }
    // With a comma separator the quotes go round the whole value, sign and exponent included, in
    // both notations.
    EXPECT_EQ(Format(-0.5, ','), "\"-0,5000000\"");
    EXPECT_EQ(Format(1.5e20, ','), "\"1,5E20\"");
}

// The same two-step rounding done the slow, obvious way: the double's exact decimal expansion
// (as a big integer m x 5^k or m x 2^e), rounded as a digit string.
class ExactReference {
  public:
    // Writes v as m x 2^e with a whole m. For a negative e this equals m x 5^-e / 10^-e, so the
    // digits of m x 5^-e are exact and only the point moves. For 0.5, m is 2^52 and e is -53: the
    // product is 5 x 10^52, 53 digits long, and the point lands at 53 - 53 = 0, just before the 5.
    std::string Format(double v) {
        // Catches negative zero too, which is why that prints without a minus sign. The steps
        // below need a first digit that is not zero.
        if (v == 0) return "0.0000000";
        const bool negative = std::signbit(v);
        int e2;
        const double f = std::frexp(std::fabs(v), &e2);
        // frexp gives a fraction in [0.5, 1), so 2^53 times it is a whole number below 2^53 and
        // the cast loses nothing, for denormals as well.
        uint64_t m = static_cast<uint64_t>(std::ldexp(f, 53));
        int e = e2 - 53;
        std::string digits;
        long point;  // digits before the decimal point
        if (e >= 0) {
            Big n = FromU64(m);
            for (int i = 0; i < e; ++i) MulSmall(n, 2);
            digits = ToString(n);
            point = static_cast<long>(digits.size());
        } else {
            // A copy, so that multiplying by m leaves the stored power of five as it was.
            Big n = FivePower(-e);
            MulSmall(n, m);
            digits = ToString(n);
            point = static_cast<long>(digits.size()) + e;
        }
        // value = 0.digits x 10^point; round to 18 significant digits, halves away.
        std::string oneStep = digits;
        long oneStepPoint = point;
        // A negative count means the value is below 10^-8 and rounds to zero. It is kept from
        // RoundAt, where the cast to an unsigned size would make it huge.
        if (oneStepPoint + 7 >= 0) RoundAt(oneStep, oneStepPoint, oneStepPoint + 7);
        // The second rounding must see the digits this one leaves; doing them in the other order
        // or at once would lose the cases where the 18-digit step creates a tie.
        RoundAt(digits, point, 18);
        std::string out;
        if (point > 18) {  // 10^18 or more
            // A carry out of the first digit leaves 19 digits, a 1 and 18 zeros, so the cut to 18
            // is needed even after rounding.
            std::string sig = digits.substr(0, 18);
            while (sig.size() > 1 && sig.back() == '0') sig.pop_back();
            out = negative ? "-" : "";
            out += sig[0];
            if (sig.size() > 1) out += "." + sig.substr(1);
            // The point stands before the first digit in this form, so the exponent is one less:
            // 10^18 has 19 digits, point is 19 and the text ends in E18.
            return out + "E" + std::to_string(point - 1);
        }
        // then to 7 decimals, halves away
        const long keep = point + 7;
        if (keep < 0) return "0.0000000";
        RoundAt(digits, point, keep);
        // Whether the 18-digit step changed the result against one exact rounding.
        const auto significant = [](std::string d) { return d.erase(d.find_last_not_of('0') + 1); };
        // Trailing zeros are dropped before comparing, since the two roundings can leave strings
        // of different length for the same number. Results returned earlier, in scientific form or
        // as plain zero, leave the flag untouched.
        twoStepMattered = oneStepPoint + 7 >= 0 &&
                          (oneStepPoint != point || significant(oneStep) != significant(digits));
        // write integer part and 7 decimals
        std::string intPart, frac;
        for (long i = 0; i < point; ++i)
            intPart += i < static_cast<long>(digits.size()) ? digits[i] : '0';
        // Negative positions are the zeros between the point and the first digit: 0.0039063 has
        // digits 39063 and point -2, which gives two zeros and then the five digits. Positions
        // past the last digit are filled with zeros as well.
        for (long i = point; i < point + 7; ++i)
            frac += (i >= 0 && i < static_cast<long>(digits.size())) ? digits[i] : '0';
        if (intPart.empty()) intPart = "0";
        // The sign is decided after rounding: -0.00000004 leaves no digit but zeros and loses its
        // minus, while -0.00000006 becomes -0.0000001 and keeps it.
        const bool zero = intPart.find_first_not_of('0') == std::string::npos &&
                          frac.find_first_not_of('0') == std::string::npos;
        return (negative && !zero ? "-" : "") + intPart + "." + frac;
    }

    // Result of the last Format call that reached the 7-decimal step. Format does not clear it on
    // its early returns, so the caller does so before each call.
    bool twoStepMattered = false;

  private:
    using Big = std::vector<uint32_t>;  // little-endian limbs of base 10^9
    // Nine decimal digits fit one 32-bit limb, and a decimal base lets ToString write limb after
    // limb without long division.
    static constexpr uint32_t Base = 1000000000;

    static Big FromU64(uint64_t v) {
        Big n;
        // Runs at least once, so that zero still gets one limb; ToString reads the last limb
        // without checking for an empty number.
        do {
            n.push_back(static_cast<uint32_t>(v % Base));
            v /= Base;
        } while (v);
        return n;
    }
    static void MulSmall(Big& n, uint64_t factor) {
        // A limb below 10^9 times a factor of up to 53 bits needs about 83 bits, more than a
        // 64-bit product can hold.
        UInt128 carry = 0;
        for (uint32_t& limb : n) {
            const UInt128 t = static_cast<UInt128>(limb) * factor + carry;
            limb = static_cast<uint32_t>(t % Base);
            carry = t / Base;
        }
        // With a large factor the carry can exceed the base, so it may add more than one limb.
        while (carry != 0) {
            n.push_back(static_cast<uint32_t>(carry % Base));
            carry = carry / Base;
        }
    }
    static std::string ToString(const Big& n) {
        std::string s = std::to_string(n.back());
        for (size_t i = n.size() - 1; i-- > 0;) {
            const std::string limb = std::to_string(n[i]);
            // Every limb but the top one is filled up to nine digits. Without that, the limbs {5,
            // 1}, which are 1000000005, would read as 15.
            s += std::string(9 - limb.size(), '0') + limb;
        }
        return s;
    }
    // Builds 5^k from 5^(k-1) and keeps every power on the way, so a later call costs one lookup.
    // The returned reference stays good while more powers are added, because a std::map does not
    // move its entries.
    const Big& FivePower(int k) {
        auto it = fives_.find(k);
        if (it != fives_.end()) return it->second;
        Big n{1};
        if (k > 0) {
            n = FivePower(k - 1);
            MulSmall(n, 5);
        }
        return fives_.emplace(k, std::move(n)).first->second;
    }
    // Keeps the first `count` digits (the string has no leading zeros), rounding half away from
    // zero; a carry out of the first digit lengthens the number and moves the point.
    static void RoundAt(std::string& digits, long& point, long count) {
        const size_t cut = static_cast<size_t>(count);
        if (cut >= digits.size()) return;
        // The digits are exact, so the first one dropped decides alone: a 5 there means a half or
        // more.
        const bool up = digits[cut] >= '5';
        digits.resize(cut);
        if (up) {
            long i = static_cast<long>(cut) - 1;
            while (i >= 0 && digits[i] == '9') digits[i--] = '0';
            if (i >= 0) {
                ++digits[i];
            } else {
                // Reached when all kept digits were 9 or none was kept. "9996" cut to 3 digits
                // becomes "000", then "1000" with the point one further right; "6" cut to none
                // becomes "1".
                digits.insert(digits.begin(), '1');
                ++point;
            }
        }
    }
    std::map<int, Big> fives_;
};

#if defined(QUENLO_SANITIZED)
constexpr int RandomRounds = 100000;  // the sanitizer build is many times slower
#elif defined(_WIN32)
constexpr int RandomRounds = 2000;  // under Wine on qemu-i386: 11 ms a round, against 14 us
#else
// Each round checks two random values, and an eighth as many rounds check up to 16 built ones, so
// both loops can reach about two million values here.
constexpr int RandomRounds = 1000000;
#endif

// Ties the reference to results written by hand, so that agreement with it in the next test means
// something.
TEST(LogFormatTest, ReferenceAgreesWithTheTable) {
    ExactReference ref;
    EXPECT_EQ(ref.Format(0.00390625), "0.0039063");
    EXPECT_EQ(ref.Format(10000000000.00390625), "10000000000.0039063");
    EXPECT_EQ(ref.Format(1.5e20), "1.5E20");
    EXPECT_EQ(ref.Format(-0.00000004), "0.0000000");
    EXPECT_EQ(ref.Format(9.99999999999), "10.0000000");
}

TEST(LogFormatTest, MatchesTheExactReferenceOnRandomAndAdversarialValues) {
    ExactReference ref;
    std::mt19937_64 rng(20261216);
    int checked = 0;
    int failures = 0;
    int twoStepMattered = 0;
    auto check = [&](double v) {
        // Infinities and NaN have no decimal digits for the reference to expand; the infinities
        // are covered by the table.
        if (!std::isfinite(v)) return;
        ++checked;
        ref.twoStepMattered = false;
        const std::string expected = ref.Format(v);
        twoStepMattered += ref.twoStepMattered;
        const std::string actual = Format(v);
        // Every mismatch is counted but only the first 20 are printed. The hex form in the message
        // gives the exact double, which the decimal form may not.
        if (expected != actual && ++failures <= 20)
            ADD_FAILURE() << std::hexfloat << v << std::defaultfloat << " (" << v << "): expected "
                          << expected << ", got " << actual;
    };
    auto around = [&](double v) {  // the value and its nearest neighbours either side
        check(v);
        check(std::nextafter(v, INFINITY));
        check(std::nextafter(v, -INFINITY));
        check(-v);
    };
    std::uniform_int_distribution<uint64_t> bits;
    for (int i = 0; i < RandomRounds; ++i) {
        // any bit pattern: all exponents, denormals included
        check(std::bit_cast<double>(bits(rng)));
        // the range logged values live in
        check(std::ldexp(static_cast<double>(bits(rng) >> 11), -53) *
              std::pow(10.0, static_cast<int>(bits(rng) % 30) - 12));
    }
    for (int i = 0; i < RandomRounds / 8; ++i) {
        // exact ties at the 7th decimal: an odd number of 1/256ths, any integer part
        const double tie = static_cast<double>(bits(rng) % (1ull << 44) | 1) / 256.0;
        // An odd number of 1/256ths has exactly 8 decimals, the last one a 5. The number stays
        // below 2^44, so the division is exact.
        around(tie);
        // decimals ending in 5 at the 8th decimal, which the nearest double misses by a little;
        // some of them reach the tie only through the 18-digit step
        const uint64_t whole = bits(rng) % 100000000000ull;
        // Adding 10000000 and cutting off the first character keeps the leading zeros: a whole of
        // 12345 gives "1." + "0012345" + "5", which is 1.00123455.
        const double decimal =
            std::stod(std::to_string(whole / 10000) + "." +
                      std::to_string(10000000 + whole % 10000000).substr(1) + "5");
        around(decimal);
        // 19-digit exact values (ties at the 18th digit): m / 2^k with m x 5^k of 19 digits
        const int k = 1 + static_cast<int>(bits(rng) % 27);
        // With m from lo to about twice lo, m x 5^k lies between 10^18 and about 2 x 10^18 and so
        // has 19 digits. An odd m makes the last of them a 5.
        const double lo = 1e18 / std::pow(5.0, k);
        const uint64_t m =
            static_cast<uint64_t>(lo + static_cast<double>(bits(rng) % 1000000) * lo / 1000000.0) |
            1;
        // A larger m would not fit a double exactly and the tie would be lost, so small k, where
        // lo itself is beyond 2^53, add nothing.
        if (m < (1ull << 53)) around(std::ldexp(static_cast<double>(m), -k));
        // integers beyond 2^53 and around 10^18
        around(static_cast<double>(bits(rng) % 2000000000000000000ull));
    }
    // The edges of the notation, of the first nonzero decimal and of the double's range. The upper
    // neighbour of the largest double is infinity, which the check skips.
    for (double v : {1e18, 999999999999999872.0, 1e17, 5e-8, 0.05e-6, 4.9406564584124654e-324,
                     2.2250738585072014e-308, 1.7976931348623157e308})
        around(v);
    EXPECT_EQ(failures, 0) << "of " << checked;
    // The adversarial values must include some that reach a tie only through the 18-digit step.
    EXPECT_GT(twoStepMattered, 0);
    std::printf("%d values checked, %d where the 18-digit step changed the result\n", checked,
                twoStepMattered);
}

// How a log was left, read from its end: a whole last row, or where it was cut short.
TEST(LogFormatTest, ALogCutShortIsToldByItsEnd) {
    const std::string header = "\"Date\",\"Time\",\"V\"\r\n";
    const std::string row1 = "03/05,09:07:03,1.0000000\r\n";
    const std::string row2 = "03/05,09:07:04,2.0000000\r\n";
    // `whole` tells whether `end` is the entire file or just its tail. `after` is empty for a log
    // that ended well; otherwise it holds the stamp of the last whole row, or "" when there is
    // none to name.
    struct Case {
        const char* what;
        std::string end;
        bool whole;
        std::optional<std::string> after;
    } cases[] = {
        {"whole rows", header + row1 + row2, true, std::nullopt},
        {"its header alone", header, true, std::nullopt},
        {"a row cut short", header + row1 + row2.substr(0, 9), true, "03/05 09:07:03"},
        {"a row cut before its line end", header + row1 + row2.substr(0, row2.size() - 1), true,
         "03/05 09:07:03"},
        {"zeros where the last rows were", header + row1 + std::string(600, '\0'), true,
         "03/05 09:07:03"},
        {"zeros inside a row", header + row1 + "03/05,09:0" + std::string(20, '\0') + "\r\n", true,
         "03/05 09:07:03"},
        {"the header cut short", header.substr(0, 7), true, ""},
        {"a row cut short after the header alone", header + row1.substr(0, 5), true, ""},
        {"nothing at all", "", true, ""},
        {"the end of a longer file, from a line's middle",
         row1.substr(10) + row2 + row1.substr(0, 3), false, "03/05 09:07:04"},
        {"the end of a longer file, zeros only", std::string(100, '\0'), false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(CutShortAfter(c.end, c.whole), c.after);
    }
}

TEST(LogFormatTest, ALogsNameGivesItsStampAndSuffix) {
    const auto first = PartsOfLogName("20260305 090703.csv");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->Stamp, "20260305 090703");
    // A name without a suffix counts as the first, so its suffix is 1 and not 0.
    EXPECT_EQ(first->Suffix, 1);
    EXPECT_EQ(PartsOfLogName("20260305 090703_12.csv")->Suffix, 12);
    for (const char* other : {"20260305 090703.txt", "notes.csv", "20260305-090703.csv",
                              "20260305 090703_.csv", "20260305 090703_x.csv", "2026.csv"})
        EXPECT_FALSE(PartsOfLogName(other)) << other;
    // A stamp that was never on a clock is no log's; the last moment of each kind is one.
    for (const char* impossible :
         {"20261305 090703.csv", "20260005 090703.csv", "20260230 090703.csv",
          "20270229 090703.csv", "21000229 090703.csv", "20260431 090703.csv",
          "20260300 090703.csv", "20260305 240000.csv", "20260305 096000.csv",
          "20260305 090760.csv", "00000305 090703.csv"})
        EXPECT_FALSE(PartsOfLogName(impossible)) << impossible;
    // 2028 and 2000 are leap years and have a 29 February; 2027 and 2100, refused above, are not,
    // since a century year must divide by 400.
    for (const char* real : {"20280229 235959.csv", "20000229 000000.csv", "20261231 235959_3.csv",
                             "20260131 120000.csv"})
        EXPECT_TRUE(PartsOfLogName(real)) << real;
}

}  // namespace
}  // namespace quenlo
