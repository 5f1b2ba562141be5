/*
 * Exercises how a CSignature is filled from text and lines of points, how it refuses a second
 * filling, and how it passes through XML. SetFrom is checked through the getters, then Write
 * produces XML that ReadSignature parses into a fresh object for comparison. Every test builds its
 * own signatures, so the tests share no state and can run in any order.
 */
#include "model/signature.h"
#include "modeltest.h"

#include <gtest/gtest.h>

using modeltest::ReadXml;
using modeltest::WriteXml;

namespace
{

// The callback takes only the name from the root element and fails the read if that attribute is
// absent. It does not handle id or lines, so those must come through the signature handed to the
// root.
modeltest::ReadResult ReadSignature(std::string_view xml, CSignature& signature)
{
    modeltest::CTestRoot root("signature", signature, [&](CXmlParser& parser) {
        std::u16string name;
        if (!parser.GetAttribute("name", name)) {
            return false;
        }
        signature.SetName(name);
        return true;
    });
    return ReadXml(xml, root);
}

} // namespace

struct SignerCase
{
    const char* label;
    std::u16string text;
    std::u16string name;
    std::u16string id;
    std::u16string signerText;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// SignerCase for failures to show the label.
void PrintTo(const SignerCase& c, std::ostream* os)
{
    *os << c.label;
}

class SignerTextTest : public ::testing::TestWithParam<SignerCase>
{
};

TEST_P(SignerTextTest, SplitsAtTheFirstComma)
{
    const SignerCase& c = GetParam();
    CSignature signature;
    ASSERT_TRUE(signature.SetFrom(c.text, {}));
    EXPECT_EQ(signature.GetName(), c.name);
    EXPECT_EQ(signature.GetId(), c.id);
    EXPECT_EQ(signature.GetSignerText(), c.signerText);
}

// In SpacesAroundComma the text is cut at the comma, blanks and the tab are trimmed from both
// halves, and the signer text is rejoined with ", ". A leading comma would leave no name, so
// ",D-1234" stays whole as the name with an empty id.
INSTANTIATE_TEST_SUITE_P(
    Examples, SignerTextTest,
    ::testing::Values(SignerCase{"NameOnly", u"Jane Doe", u"Jane Doe", u"", u"Jane Doe"},
                      SignerCase{"NameAndId", u"Jane Doe, D-1234", u"Jane Doe", u"D-1234", u"Jane Doe, D-1234"},
                      SignerCase{"SpacesAroundComma", u"  Jane Doe \t,  D-1234 ", u"Jane Doe", u"D-1234",
                                 u"Jane Doe, D-1234"},
                      SignerCase{"LeadingComma", u",D-1234", u",D-1234", u"", u",D-1234"},
                      SignerCase{"SeveralCommas", u"Doe, Jane, D-1234", u"Doe", u"Jane, D-1234", u"Doe, Jane, D-1234"},
                      // The file gives a name back without blanks at its ends, so it is stored so.
                      SignerCase{"NoCommaTrimsTheName", u" Jane ", u"Jane", u"", u"Jane"}));

TEST(Signature, StoredSignatureIsNeverReplaced)
{
    CSignature signature;
    EXPECT_TRUE(signature.IsEmpty());
    EXPECT_FALSE(signature.SetFrom(u"", {}));
    EXPECT_TRUE(signature.IsEmpty());

    const SignatureLines lines = {{{10, 20}, {11, 21}}, {{5, 5}}};
    ASSERT_TRUE(signature.SetFrom(u"Jane", lines));
    EXPECT_EQ(signature.GetLines(), lines);
    // Both refused calls must leave the name and the lines as they were, which the checks below
    // confirm.
    EXPECT_FALSE(signature.SetFrom(u"John, X", {{{1, 1}}}));
    EXPECT_FALSE(signature.SetFrom(u"", {}));
    EXPECT_EQ(signature.GetName(), u"Jane");
    EXPECT_EQ(signature.GetLines(), lines);
}

TEST(Signature, LinesAloneSign)
{
    CSignature signature;
    ASSERT_TRUE(signature.SetFrom(u"", {{{1, 2}}}));
    EXPECT_FALSE(signature.IsEmpty());
    EXPECT_EQ(signature.GetName(), u"");
}

TEST(Signature, WrittenFormKeepsEmptyLinesAndOmitsWhatIsEmpty)
{
    CSignature named;
    named.SetFrom(u"Jane Doe", {});
    EXPECT_EQ(WriteXml([&](CXmlWriter& w) { named.Write(w); }), R"(<signature name="Jane Doe"></signature>)");

    CSignature full;
    // The empty middle line must survive as size="0"; dropping it would shift the third line to
    // second place.
    full.SetFrom(u"Jane Doe, D-1234", {{{1, 2}, {3, 4}}, {}, {{0, 0}}});
    const std::string xml = WriteXml([&](CXmlWriter& w) { full.Write(w); });
    EXPECT_EQ(xml, R"(<signature name="Jane Doe"><id>D-1234</id><lines size="3">)"
                   R"(<line size="2"><p x="1" y="2"/><p x="3" y="4"/></line><line size="0"></line>)"
                   R"(<line size="1"><p x="0" y="0"/></line></lines></signature>)");

    CSignature read;
    ASSERT_TRUE(ReadSignature(xml, read).ok);
    EXPECT_EQ(read.GetName(), u"Jane Doe");
    EXPECT_EQ(read.GetId(), u"D-1234");
    EXPECT_EQ(read.GetLines(), full.GetLines());
}

TEST(Signature, PointOutsideALineStartsOne)
{
    CSignature read;
    // The bare point opens line one, and the following line element opens a second instead of
    // extending it.
    ASSERT_TRUE(
        ReadSignature(R"(<signature name="J"><p x="4" y="5"/><line><p x="6" y="7"/></line></signature>)", read).ok);
    EXPECT_EQ(read.GetLines(), (SignatureLines{{{4, 5}}, {{6, 7}}}));
}

TEST(Signature, ReadingRefusesBrokenPoints)
{
    // In order: negative x, missing y, missing x, fractional x.
    const char* points[] = {R"(<p x="-1" y="5"/>)", R"(<p x="1"/>)", R"(<p y="1"/>)", R"(<p x="1.5" y="1"/>)"};
    for (const char* point : points) {
        SCOPED_TRACE(point);
        CSignature read;
        EXPECT_FALSE(
            ReadSignature(std::string(R"(<signature name="J"><lines><line>)") + point + "</line></lines></signature>",
                          read)
                .ok);
    }
}
