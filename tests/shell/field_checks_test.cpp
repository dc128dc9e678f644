/*
 * Checks the field checks, which return an optional refusal message: empty when the text is
 * accepted, otherwise a message naming the field and the rejected text. It also checks
 * FieldValueLiteral, which turns an accepted value into the literal stored for its column type.
 */
#include "shell/field_checks.h"

#include <gtest/gtest.h>

#include "tests/support/qt_print.h"

namespace {

TEST(FieldChecks, IntegersWithinTheirRange) {
    const QString label = QStringLiteral("座位数");
    // Surrounding spaces are accepted and both bounds count as inside. Empty, decimal and negative
    // texts get the same range message as out-of-range numbers.
    for (const char* good : {"1", "9999", " 45 "})
        EXPECT_FALSE(IntegerRangeRefusal(QString::fromLatin1(good), label, 1, 9999).has_value()) << good;
    for (const char* bad : {"0", "10000", "abc", "", "4.5", "-3"}) {
        EXPECT_EQ(IntegerRangeRefusal(QString::fromLatin1(bad), label, 1, 9999),
                  QStringLiteral("“座位数”必须是1到9999之间的整数，“%1”不对。").arg(bad));
    }
}

TEST(FieldChecks, DatesOfTheCalendarInTheirExactFormat) {
    struct Case {
        const char* text;
        const char* format;
        bool accepted;
    };
    // The text must be a real calendar date and match the format exactly. 20240229 is a leap day
    // but 20230229 is not, and "2001-1" lacks the two-digit month.
    const Case cases[] = {
        {"20040805", "yyyyMMdd", true},  {"20240229", "yyyyMMdd", true}, {"20261345", "yyyyMMdd", false},
        {"20230229", "yyyyMMdd", false}, {"2004080", "yyyyMMdd", false}, {"2001-10", "yyyy-MM", true},
        {"2001-13", "yyyy-MM", false},   {"2001-1", "yyyy-MM", false},   {"yesterd", "yyyy-MM", false},
    };
    for (const Case& c : cases) {
        const std::optional<QString> refusal = DateRefusal(
            QString::fromLatin1(c.text), QStringLiteral("购买日期"), QString::fromLatin1(c.format));
        EXPECT_EQ(!refusal.has_value(), c.accepted) << c.text;
    }
    // The example in the message follows the given format: 2004-08 for yyyy-MM.
    EXPECT_EQ(DateRefusal(u"yesterd", QStringLiteral("购买日期"), QStringLiteral("yyyy-MM")),
              u"“购买日期”必须是有效的日期，如：2004-08，“yesterd”不对。");
}

TEST(FieldChecks, AValueOfEachColumnTypeAndTheLiteralItIsStoredAs) {
    using wire::FieldType;
    struct Case {
        FieldType type;
        const char* typed;
        bool accepted;
        const char* literal;
    };
    // Empty text is accepted for an integer and stored as null. 99999999999 is refused, as are
    // five decimals of money and 是 as a Bool. Text is quoted with its single quote doubled.
    const Case cases[] = {
        {FieldType::Integer, "45", true, "45"},
        {FieldType::Integer, "abc", false, nullptr},
        {FieldType::Integer, "", true, "null"},
        {FieldType::Integer, "99999999999", false, nullptr},
        {FieldType::Money, "12.5", true, "12.5"},
        {FieldType::Money, "12.34567", false, nullptr},
        {FieldType::Bool, "1", true, "1"},
        {FieldType::Bool, "是", false, nullptr},
        {FieldType::Text, "O'Hare", true, "'O''Hare'"},
    };
    for (const Case& c : cases) {
        const wire::Field field{QStringLiteral("值"), c.type};
        const QString typed = QString::fromUtf8(c.typed);
        EXPECT_EQ(!FieldValueRefusal(field, typed).has_value(), c.accepted) << c.typed;
        // The literal is compared only for accepted values, so a null literal is never converted.
        if (c.accepted) {
            EXPECT_EQ(FieldValueLiteral(field, typed), QString::fromLatin1(c.literal)) << c.typed;
        }
    }
}

}  // namespace
