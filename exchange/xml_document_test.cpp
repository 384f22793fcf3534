#include <gtest/gtest.h>

#include "exchange/xml_document.h"
#include "platform/errors.h"
#include "platform/test_under_wine.h"

namespace vsk::exchange {
namespace {

// Wine's XmlLite (which the Windows build's tests run on) makes blanks of the
// character references of line breaks and takes an undefined entity as
// text; Windows' own follows XML there.
bool WineXmlLite() { return test::UnderWine(); }

// What the writer escapes, the parser of this system gives back as it was.
TEST(XmlDocument, WhatTheWriterWritesTheParserReadsBack) {
    const bool wine = WineXmlLite();
    const std::string texts[] = {
        "plain", "<&>\"'", wine ? "line\nbreak\ttab" : "line\r\nbreak\ttab", "  blanks  ", "\xC3\x96" "ffnen \xE2\x80\x94 \xD0\xA1", "",
    };
    XmlWriter w;
    const std::string attribute = wine ? "x<\"&'>" : "x<\"&'>\r\n";
    w.Open("root", {{"a", attribute}});
    for (const std::string& t : texts) w.Leaf("t", t, {{"xml:space", "preserve"}});
    const XmlElement root = ParseXml(w.Take(), "w.xml");
    EXPECT_EQ(root.name, "root");
    ASSERT_NE(root.Attribute("a"), nullptr);
    EXPECT_EQ(*root.Attribute("a"), attribute);
    ASSERT_EQ(root.children.size(), std::size(texts));
    EXPECT_EQ(root.children[0].line, 3);
    for (std::size_t i = 0; i < root.children.size(); ++i) {
        EXPECT_EQ(root.children[i].text, texts[i]);
    }
}

TEST(XmlDocument, NamesDropTheirPrefixesAndTextGathersTheChildren) {
    const XmlElement root = ParseXml(
        "<?xml version=\"1.0\"?>\n<!-- c -->\n<x:xliff xmlns:x=\"urn:x\"><x:source>a<g id=\"1\">b</g>c</x:source></x:xliff>",
        "p.xml");
    EXPECT_EQ(root.name, "xliff");
    ASSERT_NE(root.Child("source"), nullptr);
    EXPECT_EQ(root.Child("source")->text, "abc");
    EXPECT_EQ(XmlRootName("\xEF\xBB\xBF<?xml version=\"1.0\"?>\n<!DOCTYPE x>\n<!-- a -->\n<tmx version=\"1.4\">"), "tmx");
    EXPECT_EQ(XmlRootName("msgid \"\""), std::nullopt);
}

TEST(XmlDocument, RefusesXmlThatIsNotWellFormedAndEntitiesOfItsOwn) {
    for (const char* bad : {"<a><b></a>", WineXmlLite() ? "<a" : "<a>&nope;</a>", "<a></a><b/>", "",
                            "<!DOCTYPE a [<!ENTITY e \"eeeeeeeeee\">]><a>&e;&e;</a>"}) {
        EXPECT_THROW(ParseXml(bad, "bad.xml"), EParserError) << bad;
    }
}

}  // namespace
}  // namespace vsk::exchange
