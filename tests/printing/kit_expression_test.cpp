#include "printing/kit_expression.h"

#include <gtest/gtest.h>

#include "printing/ticket_record.h"
#include "tests/support/qt_print.h"

namespace {

struct ExpansionCase {
    const char16_t* expression;
    const char16_t* text;
};

void PrintTo(const ExpansionCase& c, std::ostream* out) {
    *out << QString::fromUtf16(c.expression).toStdString();
}

class KitExpression : public testing::TestWithParam<ExpansionCase> {};

TEST_P(KitExpression, ExpandsAgainstTheSampleTicket) {
    const QStringList sample = TicketRecordFields(SampleTicketLine());
    EXPECT_EQ(ExpandKitExpression(QString::fromUtf16(GetParam().expression), sample),
              QString::fromUtf16(GetParam().text));
}

INSTANTIATE_TEST_SUITE_P(
    Codes, KitExpression,
    testing::Values(
        // Codes next to each other, and literal text between them that emits nothing.
        ExpansionCase{u"F(0)B(2)F(1)", u"012021800301  深圳   全票"},
        ExpansionCase{u"到站F(11) 座F(3)", u"深圳01"},
        // Lower-case codes work, and letters inside S(…) come out upper-cased.
        ExpansionCase{u"s(￥)f(15)s(元)", u"￥75.00元"}, ExpansionCase{u"S(no.)f(16)", u"NO.NO.46568843"},
        // A field past the last one is empty; so is field 22 of a ticket of 22 fields.
        ExpansionCase{u"S(NO)F(99)", u"NO"}, ExpansionCase{u"F(22)F(21)", u"直达"},
        // The scan does not skip a literal: a code inside S(…) is expanded too.
        ExpansionCase{u"S(F(1))", u"F(1深圳   全票"},
        // The number is the digits up to ")"; others are skipped; none means 0.
        ExpansionCase{u"F(1x5)", u"75.00"}, ExpansionCase{u"F()", u"012021800301"},
        ExpansionCase{u"F(3", u"01"}, ExpansionCase{u"B(3)|", u"   "},
        ExpansionCase{u"B(200)",
                      u"                                                                                "},
        ExpansionCase{u"F(99999999999999)", u""},
        // Without ")" S(…) runs to the end; a code letter not before "(" is literal, and emits nothing.
        ExpansionCase{u"S(ABC", u"ABC"}, ExpansionCase{u"SF B", u""}, ExpansionCase{u"F", u""},
        ExpansionCase{u"", u""}));

TEST(TicketRecord, FieldsSplitAtBarsWithOrWithoutTheLastOne) {
    EXPECT_EQ(TicketRecordFields(u"a|b|"), (QStringList{"a", "b"}));
    EXPECT_EQ(TicketRecordFields(u"a|b"), (QStringList{"a", "b"}));
    EXPECT_EQ(TicketRecordFields(u"a||c|"), (QStringList{"a", "", "c"}));
    EXPECT_EQ(TicketRecordFields(SampleTicketLine()).size(), 22);
}

TEST(TicketRecord, FieldListNamesEveryFieldWithItsValue) {
    const QStringList lines = TicketFieldListText(TicketRecordFields(SampleTicketLine())).split(u'\n');
    ASSERT_EQ(lines.size(), 1 + kTicketRecordFields);
    EXPECT_EQ(lines[0], u"各列表示内容:");
    EXPECT_EQ(lines[1], u"票 号:F(0)=012021800301");
    EXPECT_EQ(lines[2], u"到站1:F(1)=深圳   全票");
    EXPECT_EQ(lines[17], u"发票号(流水号):F(16)=NO.46568843");
    EXPECT_EQ(lines[26], u"指导价:F(25)=");
}

}  // namespace
