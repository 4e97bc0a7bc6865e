/*
 * Checks the XML the bridge writes as its answers, from single strings up to whole files. The
 * table tests cover the two text helpers: one cuts UTF-8 at a byte limit, the other escapes text
 * so that a reader gets the same bytes back. The KvaneAnswers tests then set an output path in the
 * shared argument record, fill the shared palette model or its preset folder, and have the model
 * save. The saved file is checked with xmllint, by XPath or as exact text. Both shared objects are
 * destroyed after each of these tests, so no settings pass from one to the next.
 */
#include "KvaneXmlAnswers.h"

#include <gtest/gtest.h>

#include <QXmlStreamReader>

#include <ostream>
#include <string>

#include "KvaneArgList.h"
#include "KvanePaletteModel.h"
#include "KvaneXmlText.h"
#include "KvaneXmlTools.h"
#include "ScopedTestHome.h"
#include "ZarvelFileUtils.h"

namespace {

struct PrefixCase {
    const char* label;
    std::string text;
    // A limit in bytes, not characters; the result may be shorter when the limit falls inside a
    // character.
    size_t maxBytes;
    std::string expected;
};

void PrintTo(const PrefixCase& c, std::ostream* os)
{
    *os << c.label;
}

class KvaneUtf8PrefixTable : public ::testing::TestWithParam<PrefixCase> {};

TEST_P(KvaneUtf8PrefixTable, CutsOnlyAtACharacterBoundary)
{
    EXPECT_EQ(KvaneUtf8Prefix(GetParam().text, GetParam().maxBytes), GetParam().expected);
}

// The split rows differ in how much of the last character fits. In ThreeByteSplitAfterTwo the text
// is 3 + 3 bytes and the limit 5 would keep E2 82, so the cut moves back to 3. In FourByteSplit
// three of the four bytes would fit, and the cut moves back to 2.
INSTANTIATE_TEST_SUITE_P(
    KvaneXmlText, KvaneUtf8PrefixTable,
    ::testing::Values(PrefixCase{"Short", "abc", 5, "abc"}, PrefixCase{"Exact", "abcde", 5, "abcde"},
                      PrefixCase{"Ascii", "abcdef", 5, "abcde"}, PrefixCase{"TwoByteSplit", "abcd\xC3\xA9", 5, "abcd"},
                      PrefixCase{"TwoByteWhole", "abc\xC3\xA9x", 5, "abc\xC3\xA9"},
                      PrefixCase{"ThreeByteSplitAfterOne", "abcd\xE2\x82\xAC", 5, "abcd"},
                      PrefixCase{"ThreeByteSplitAfterTwo", "abc\xE2\x82\xAC", 5, "abc"},
                      PrefixCase{"FourByteSplit", "ab\xF0\x9F\x93\xB7", 5, "ab"}),
    [](const ::testing::TestParamInfo<PrefixCase>& info) { return std::string(info.param.label); });

struct EscapeCase {
    const char* label;
    std::string text;
    std::string expected;
};

void PrintTo(const EscapeCase& c, std::ostream* os)
{
    *os << c.label;
}

class KvaneXmlEscapeTable : public ::testing::TestWithParam<EscapeCase> {};

TEST_P(KvaneXmlEscapeTable, EveryMarkupCharacterBecomesAnEntity)
{
    EXPECT_EQ(KvaneXmlEscaped(GetParam().text), GetParam().expected);
}

// A byte that XML or UTF-8 can't carry becomes the character U+F700 plus its value: FF gives
// U+F7FF, written EF 9F BF. Text that already holds such a character, here U+F741, would be read
// back as the byte 41, so its own three bytes are each mapped instead. Tab, line feed and carriage
// return become numeric references because a reader would otherwise normalize them in an
// attribute. The literals are split before b because a hex escape would take that letter as
// another digit.
INSTANTIATE_TEST_SUITE_P(
    KvaneXmlText, KvaneXmlEscapeTable,
    ::testing::Values(EscapeCase{"Plain", "Warm Clarity", "Warm Clarity"},
                      EscapeCase{"Markup", "a & <b> \"c\" 'd'", "a &amp; &lt;b&gt; &quot;c&quot; &apos;d&apos;"},
                      EscapeCase{"EntityText", "&amp;", "&amp;amp;"},
                      EscapeCase{"MultiByteKept", "Caf\xC3\xA9 \xE2\x82\xAC", "Caf\xC3\xA9 \xE2\x82\xAC"},
                      EscapeCase{"BrokenByte",
                                 "a\xFF"
                                 "b",
                                 "a\xEF\x9F\xBF"
                                 "b"},
                      EscapeCase{"LoneLeadAtEnd", "a\xC3", "a\xEF\x9F\x83"},
                      EscapeCase{"ControlCharacter",
                                 "a\x01"
                                 "b\tc\nd\re",
                                 "a\xEF\x9C\x81"
                                 "b&#9;c&#10;d&#13;e"},
                      EscapeCase{"ByteCharacterItself", "\xEF\x9D\x81", "\xEF\x9F\xAF\xEF\x9E\x9D\xEF\x9E\x81"}),
    [](const ::testing::TestParamInfo<EscapeCase>& info) { return std::string(info.param.label); });

// What an XML reader takes back from an attribute and an element, turned
// into bytes as the bridge takes its arguments, is the text written.
TEST_P(KvaneXmlEscapeTable, WhatAReaderTakesBackIsTheSameBytes)
{
    const std::string escaped = KvaneXmlEscaped(GetParam().text);
    QXmlStreamReader reader(QByteArray::fromStdString("<a n=\"" + escaped + "\">" + escaped + "</a>"));
    ASSERT_TRUE(reader.readNextStartElement()) << reader.errorString().toStdString();
    // The attribute has to be read first: readElementText moves the reader on to the end tag,
    // where the attributes are gone.
    const std::string attribute = reader.attributes().value("n").toString().toStdString();
    const std::string element = reader.readElementText().toStdString();
    ASSERT_FALSE(reader.hasError()) << reader.errorString().toStdString();
    EXPECT_EQ(KvaneXmlTextBytes(attribute), GetParam().text);
    EXPECT_EQ(KvaneXmlTextBytes(element), GetParam().text);
}

class KvaneAnswers : public ::testing::Test {
protected:
    // Runs before the fixture's members are destroyed, so both shared objects go while the home is
    // still in place.
    void TearDown() override
    {
        KvanePaletteModel::Destroy();
        KvaneArgList::Destroy();
    }

    std::string AnswerPath() const { return home.path() + "/answer.xml"; }

    // The category becomes a folder and the preset name a file name, so neither may contain a
    // slash here.
    void AddPreset(const std::string& category, const std::string& name)
    {
        std::string folder = KvanePaletteModel::GetPresetBasePath();
        AppendPathComponent(folder, category);
        // A fatal failure leaves only this helper; the calling test carries on without the preset.
        ASSERT_TRUE(MakeFolders(folder, 0755));
        WriteFileText(folder + "/" + name + ".kvpe",
                      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                      "<key>author</key><string>A</string></dict></plist>\n");
    }

    ScopedTestHome home;
};

TEST_F(KvaneAnswers, TheSettingsAnswerIsValidXmlWhateverTheTextsHold)
{
    KvaneArgList::SharedInstance().SetXMLOutputPath(AnswerPath().c_str());
    KvanePaletteModel& model = KvanePaletteModel::SharedInstance();
    // Holds the five markup characters, the sequence ]]> that may not stand in element text, and a
    // two-byte character.
    const std::string hostile = "/p/A & <B> \"q\" 'r' ]]> \xC3\xA9.kvpe";
    model.SetPreset(hostile.c_str());
    model.SetSessionID("id<&>\"");
    model.m_editMode = 2;
    model.m_editWith = 9; // outside its map: an empty element
    ASSERT_EQ(model.SaveAsXMLFile(), 0);
    const KvaneXmllintRun lint = RunXmllint("--noout '" + AnswerPath() + "'");
    EXPECT_EQ(lint.status, 0) << lint.output << ReadFileText(AnswerPath());
    EXPECT_EQ(XmlValue(AnswerPath(), "string(/KalvaneConduit/PresetFPN)"), hostile);
    EXPECT_EQ(XmlValue(AnswerPath(), "string(/KalvaneConduit/SessionID)"), "id<&>\"");
    EXPECT_EQ(XmlValue(AnswerPath(), "string(/KalvaneConduit/EditMode)"), "EditAsSmartObject");
    // Searched in the raw text because the XPath string() of a missing element is empty too and
    // could not tell the two apart.
    EXPECT_NE(ReadFileText(AnswerPath()).find("   <EditWithApp></EditWithApp>\n"), std::string::npos);
}

TEST_F(KvaneAnswers, WithoutAPresetBothPresetElementsHoldTheDefaultPreset)
{
    KvaneArgList::SharedInstance().SetXMLOutputPath(AnswerPath().c_str());
    ASSERT_EQ(KvanePaletteModel::SharedInstance().SaveAsXMLFile(), 0);
    const std::string expected = KvanePaletteModel::GetPresetBasePath() + "/Recently Used/Last Used 1.kvpe";
    // Comparing the whole text also fixes the order of the elements, their indentation and the
    // default of each setting, so a new or moved element has to be entered here.
    EXPECT_EQ(ReadFileText(AnswerPath()), "<KalvaneConduit>\n"
                                          "   <PresetFPN>" +
                                              expected +
                                              "</PresetFPN>\n"
                                              "   <DefaultPresetFPN>" +
                                              expected +
                                              "</DefaultPresetFPN>\n"
                                              "   <SessionID></SessionID>\n"
                                              "   <EditMode>EditCopyWithAdjustments</EditMode>\n"
                                              "   <FileFormat>PSD</FileFormat>\n"
                                              "   <ColorSpace>AdobeRGB</ColorSpace>\n"
                                              "   <BitDepth>8</BitDepth>\n"
                                              "   <EditWithApp>PhotoshopCS5</EditWithApp>\n"
                                              "   <StackWithOriginal>true</StackWithOriginal>\n"
                                              "   <UsePreset>true</UsePreset>\n"
                                              "   <ShowUI>false</ShowUI>\n"
                                              "   <EditAsSmartObject>false</EditAsSmartObject>\n"
                                              "</KalvaneConduit>\n");
}

TEST_F(KvaneAnswers, ThePresetListCarriesHostileNamesEscapedAndCutOnACharacter)
{
    // 1022 bytes, then a two-byte character across the 1023-byte limit.
    const std::string longName = std::string(1022, 'n') + "\xC3\xA9";
    AddPreset("Cat & <Dogs>", "Say \"hi\" it's");
    // Cut to 200 bytes because common file systems allow no more than 255 in a file name; the full
    // length is tried further down without a file.
    AddPreset("Cat & <Dogs>", longName.substr(0, 200));
    AddPreset("Caf\xC3\xA9", "\xE2\x82\xAC uro");
    KvaneArgList::SharedInstance().SetXMLOutputPath(AnswerPath().c_str());
    ASSERT_EQ(KvanePaletteModel::SharedInstance().SavePresetListToXMLFile(), 0);
    const KvaneXmllintRun lint = RunXmllint("--noout '" + AnswerPath() + "'");
    EXPECT_EQ(lint.status, 0) << lint.output << ReadFileText(AnswerPath());
    // Three presets in two folders: those that share a folder have to come under one Category
    // element.
    EXPECT_EQ(XmlValue(AnswerPath(), "count(//Category)"), "2");
    // The category name stands unescaped in the XPath, as it is compared with the attribute's
    // value after parsing.
    EXPECT_EQ(XmlValue(AnswerPath(), "count(//Category[@name='Cat & <Dogs>']/Preset)"), "2");
    EXPECT_EQ(XmlValue(AnswerPath(), "string(//Category[@name='Cat & <Dogs>']/Preset[starts-with(@name,'nnn')]/@name)"),
              longName.substr(0, 200));
    // This name holds both kinds of quote, which no single XPath 1.0 literal can, so the escaped
    // form is looked for in the file's text.
    EXPECT_NE(ReadFileText(AnswerPath()).find("<Preset name=\"Say &quot;hi&quot; it&apos;s\"></Preset>"),
              std::string::npos);
    EXPECT_EQ(XmlValue(AnswerPath(), "string(//Category[@name='Caf\xC3\xA9']/Preset/@name)"), "\xE2\x82\xAC uro");

    // A name longer than the limit is cut before the character it splits.
    const KvanePresetListAnswer answer{"/b", "Last Used 1", "kvpe", "/", {{"C", {longName}}}};
    // The answer text is built straight from a hand-made list, past the folder scan, and replaces
    // the file saved above.
    WriteFileText(AnswerPath(), KvanePresetListAnswerText(answer));
    EXPECT_EQ(RunXmllint("--noout '" + AnswerPath() + "'").status, 0);
    // All 1022 letters stay: with the two-byte character the name would be 1024 bytes, and half of
    // it may not be kept to fill the 1023.
    EXPECT_EQ(XmlValue(AnswerPath(), "string(//Preset/@name)"), std::string(1022, 'n'));
}

TEST_F(KvaneAnswers, AnEmptyPresetsFolderAnswersTheOpeningAndClosingLines)
{
    KvaneArgList::SharedInstance().SetXMLOutputPath(AnswerPath().c_str());
    // Having no presets is a success with status 0, not a failure.
    ASSERT_EQ(KvanePaletteModel::SharedInstance().SavePresetListToXMLFile(), 0);
    EXPECT_EQ(ReadFileText(AnswerPath()), "<KalvanePresets basePath=\"" + KvanePaletteModel::GetPresetBasePath() +
                                              "\" defaultPreset=\"Last Used 1\" presetSuffix=\"kvpe\" "
                                              "presetSeparator=\"/\">\n</KalvanePresets>\n");
}

TEST_F(KvaneAnswers, AnAnswerThatCannotBeWrittenFailsAndWritesNothing)
{
    KvanePaletteModel& model = KvanePaletteModel::SharedInstance();
    // Has to come before SetXMLOutputPath is called, since it tests the state in which no output
    // path has been given.
    EXPECT_EQ(model.SaveAsXMLFile(), 1016); // no argument record
    KvaneArgList::SharedInstance().SetXMLOutputPath((home.path() + "/no/such/folder/a.xml").c_str());
    // An answer path that cannot be written is no want of memory.
    EXPECT_EQ(model.SaveAsXMLFile(), 1016);
    EXPECT_EQ(model.SavePresetListToXMLFile(), 1016);
    // Looks for the topmost missing folder, so it also shows that neither save created part of the
    // path.
    EXPECT_EQ(FileExists(home.path() + "/no"), 0);
}

} // namespace
