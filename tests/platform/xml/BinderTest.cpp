/*
 * Parses small XML texts, binds them to local structs and checks the values, the defaults left in
 * place and the errors thrown. A struct's Bind method tells the Binder which attribute, child or
 * list feeds which field, and BindText runs the whole path from text through Document to a filled
 * Record. Failures at any stage are expected as XmlError carrying a line. The last tests use
 * Document alone, for parse errors and XPath selection.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/xml/Binder.h"
#include "platform/xml/Document.h"

using namespace cueplay::xml;

namespace {

// Has no XML_NAME because it is bound only inside a Record, whose Bind call supplies the element
// name. The same type can so serve Single, Leaf and Item.
struct Leaf {
    std::string label;
    std::string body;
    void Bind(Binder& b) {
        b.Attribute("label", label);
        b.Text(body);
    }
};

// One field of every kind the binding knows.
struct Record {
    // BindElement compares the root element with this name and throws when they differ.
    static constexpr std::string_view XML_NAME = "Record";
    bool flag = false;
    int32_t count = 0;
    float ratio = 0.0f;
    std::string title;
    // Starts non-empty so that a present but empty Note, which overwrites it, can be told from one
    // that was never read.
    std::string note = "default";
    int32_t size = 7;
    std::optional<Leaf> single;
    std::vector<Leaf> wrapped;
    std::vector<std::string> names;
    std::vector<Leaf> repeated;
    int line = 0;

    // The order of these calls need not match the order in the XML, since items are found by name.
    // Wrapped reads items inside a container element such as Leaves, while Repeated gathers items
    // that are direct children of the record's own element.
    void Bind(Binder& b) {
        b.Attribute("flag", flag);
        b.Attribute("count", count);
        b.Attribute("ratio", ratio);
        b.Child("Title", title);
        b.Child("Note", note);
        b.Child("Size", size);
        b.Child("Single", single);
        b.Wrapped("Leaves", "Leaf", wrapped);
        b.Wrapped("Names", "string", names);
        b.Repeated("Item", repeated);
        b.SourceLine(line);
    }
};

// The record keeps its text in its own strings, so it can be returned although the document ends
// with this function.
Record BindText(const std::string& text) {
    Document doc = Document::Parse(text);
    return BindElement<Record>(doc.Root());
}

TEST(BinderTest, EveryKindOfFieldIsReadByNameInAnyOrder) {
    // The input mixes in what must be skipped: an extra attribute, an unknown element whose nested
    // Title must not reach the record's title, and a foreign element between two names. The two
    // Item elements stand apart, yet must land in one list in document order.
    Record r = BindText(
        "<Record ratio='2.5' flag='true' count='-12' extra='ignored'>\n"
        "  <Item label='i1'>one</Item>\n"
        "  <Unknown><Title>not mine</Title></Unknown>\n"
        "  <Names><string>a</string><other>x</other><string>b</string></Names>\n"
        "  <Leaves><Leaf label='w1'>first</Leaf><Leaf label='w2'/></Leaves>\n"
        "  <Title>Pump</Title>\n"
        "  <Single label='s'>only</Single>\n"
        "  <Item label='i2'>two</Item>\n"
        "</Record>");
    EXPECT_TRUE(r.flag);
    EXPECT_EQ(r.count, -12);
    EXPECT_FLOAT_EQ(r.ratio, 2.5f);
    EXPECT_EQ(r.title, "Pump");
    ASSERT_TRUE(r.single.has_value());
    EXPECT_EQ(r.single->label, "s");
    EXPECT_EQ(r.single->body, "only");
    ASSERT_EQ(r.wrapped.size(), 2u);
    EXPECT_EQ(r.wrapped[0].body, "first");
    EXPECT_EQ(r.wrapped[1].label, "w2");
    EXPECT_EQ(r.names, (std::vector<std::string>{"a", "b"}));
    ASSERT_EQ(r.repeated.size(), 2u);
    EXPECT_EQ(r.repeated[1].label, "i2");
    // The source line is that of the record's own start tag, counted from 1.
    EXPECT_EQ(r.line, 1);
}

TEST(BinderTest, AbsentItemsKeepDefaultsAndEmptyElementsGiveEmptyText) {
    Record r = BindText("<Record><Note/><Leaves/></Record>");
    EXPECT_FALSE(r.flag);
    EXPECT_EQ(r.count, 0);
    EXPECT_EQ(r.note, "");  // present but empty
    EXPECT_EQ(r.size, 7);   // absent
    EXPECT_FALSE(r.single.has_value());
    EXPECT_TRUE(r.wrapped.empty());
    EXPECT_TRUE(r.repeated.empty());
}

TEST(BinderTest, TextKeepsItsWhiteSpace) {
    Record r = BindText("<Record><Title>  two\n   lines </Title><Single>   </Single></Record>");
    EXPECT_EQ(r.title, "  two\n   lines ");
    // Text made of white space alone is kept too, not taken for an empty element.
    EXPECT_EQ(r.single->body, "   ");
}

struct ValueCase {
    const char* xml;
    bool binds;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the XML for a failing
// case instead of the struct's raw bytes.
void PrintTo(const ValueCase& c, std::ostream* os) {
    *os << c.xml;
}

class BinderValueTest : public ::testing::TestWithParam<ValueCase> {};

// Checks only whether binding throws, not which value results.
TEST_P(BinderValueTest, ValuesParseUnderTheInvariantRules) {
    const ValueCase& c = GetParam();
    if (c.binds)
        EXPECT_NO_THROW(BindText(c.xml)) << c.xml;
    else
        EXPECT_THROW(BindText(c.xml), XmlError) << c.xml;
}

// The pairs mark the edges of each rule. 2147483647 is the largest int32_t and binds, one more
// does not. Spaces around a value are allowed, as in ' true ' and ' 12 ', but True is refused for
// its capital, and infinity must be written INF. An empty number or flag is an error, unlike empty
// text.
INSTANTIATE_TEST_SUITE_P(
    Cases, BinderValueTest,
    ::testing::Values(ValueCase{"<Record flag='true'/>", true}, ValueCase{"<Record flag='false'/>", true},
                      ValueCase{"<Record flag='1'/>", true}, ValueCase{"<Record flag='0'/>", true},
                      ValueCase{"<Record flag=' true '/>", true}, ValueCase{"<Record flag='True'/>", false},
                      ValueCase{"<Record flag='FALSE'/>", false}, ValueCase{"<Record flag='yes'/>", false},
                      ValueCase{"<Record flag=''/>", false}, ValueCase{"<Record count='+5'/>", true},
                      ValueCase{"<Record count='2147483647'/>", true},
                      ValueCase{"<Record count='2147483648'/>", false},
                      ValueCase{"<Record count='1.0'/>", false}, ValueCase{"<Record count='0x10'/>", false},
                      ValueCase{"<Record><Size></Size></Record>", false},
                      ValueCase{"<Record><Size> 12 </Size></Record>", true},
                      ValueCase{"<Record ratio='1.5'/>", true}, ValueCase{"<Record ratio='-.5'/>", true},
                      ValueCase{"<Record ratio='1e3'/>", true}, ValueCase{"<Record ratio='INF'/>", true},
                      ValueCase{"<Record ratio='1,5'/>", false}, ValueCase{"<Record ratio='inf'/>", false},
                      ValueCase{"<Record ratio='1.5f'/>", false}, ValueCase{"<Record ratio=''/>", false}));

TEST(BinderTest, AValueThatDoesNotParseNamesItsItemAndLine) {
    try {
        BindText("<Record>\n  <Leaves/>\n  <Size>big</Size>\n</Record>");
        // Reached only when nothing was thrown; without it a binding that wrongly succeeds would
        // pass the test.
        FAIL() << "bound";
    } catch (const XmlError& e) {
        EXPECT_EQ(e.Line(), 3);
        EXPECT_NE(std::string(e.what()).find("<Size>"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("'big'"), std::string::npos) << e.what();
    }
    try {
        BindText("<Record\n flag='True'/>");
        FAIL() << "bound";
    } catch (const XmlError& e) {
        EXPECT_EQ(e.Line(), 1);
        EXPECT_NE(std::string(e.what()).find("attribute 'flag' of <Record>"), std::string::npos) << e.what();
    }
}

TEST(BinderTest, TheRootMustBeNamedAfterTheRecord) {
    Document doc = Document::Parse("<Other/>");
    EXPECT_THROW(BindElement<Record>(doc.Root()), XmlError);
}

TEST(DocumentTest, MalformedXmlFailsWithItsLine) {
    try {
        Document::Parse("<a>\n<b>\n</a>");
        FAIL() << "parsed";
    } catch (const XmlError& e) {
        EXPECT_EQ(e.Line(), 3);
    }
    EXPECT_THROW(Document::Parse(""), XmlError);
    EXPECT_THROW(Document::Parse("just text"), XmlError);
}

TEST(DocumentTest, XPathSelectsElementsInDocumentOrderWithLines) {
    Document doc = Document::Parse("<r>\n<a n='1'/>\n<b><a n='2'/></b>\n<a n='3'/>\n</r>");
    std::vector<Element> top = doc.Select("/r/a");
    // The path takes direct children only, so the element with n='2' inside b is left out here and
    // counted by //a below, which gives 3.
    ASSERT_EQ(top.size(), 2u);
    EXPECT_EQ(*top[1].Attribute("n"), "3");
    EXPECT_EQ(top[1].Line(), 4);
    EXPECT_EQ(doc.Select("//a").size(), 3u);
    EXPECT_FALSE(doc.SelectSingle("/r/missing"));
    // A path that matches nothing gives an empty result, while a path that is not valid XPath
    // throws.
    EXPECT_THROW(doc.Select("/r/["), XmlError);
    // Elements stay valid when the document is moved.
    Document moved = std::move(doc);
    EXPECT_EQ(top[0].Name(), "a");
    EXPECT_EQ(moved.Root().Name(), "r");
}

}  // namespace
