/*
 * Turns a file path and a few choices into script text for the image editor; nothing here runs a
 * script. A path first becomes an escaped URL, the URL goes between single quotes in a piece of
 * JavaScript, and that JavaScript goes between double quotes in an AppleScript. Each layer does
 * its own escaping, so the steps must be taken in that order. The functions share no state.
 */
#include "KvaneScripts.h"

#include <cctype>

namespace {

constexpr size_t kKvaneMaxURLBytes = 1023;

// Characters a URL path carries as they are; every other byte is escaped.
bool StaysInURL(unsigned char c)
{
    // std::isalnum needs a value in the range of unsigned char, which is why the parameter is not
    // a plain char.
    if (std::isalnum(c))
        return true;
    switch (c) {
    case '-':
    case '.':
    case '_':
    case '~':
    case '/':
    case '!':
    case '$':
    case '&':
    case '(':
    case ')':
    case '*':
    case '+':
    case ',':
    case ';':
    case '=':
    case ':':
    case '@':
        return true;
    default:
        return false;
    }
}

// Line feeds pass through unchanged, so a script of several lines stays within one AppleScript
// string literal.
std::string AppleScriptStringEscaped(const std::string& text)
{
    std::string out;
    for (const char c : text) {
        if (c == '\\' || c == '"')
            out += '\\';
        out += c;
    }
    return out;
}

} // namespace

// Flavor 3 has no name here. Test for null before passing the result to KvaneAppleScriptText,
// which takes a std::string.
const char* KvaneEditorApplicationName(int flavor)
{
    switch (flavor) {
    case 0:
        return "Adobe Photoshop CS2";
    case 1:
        return "Adobe Photoshop CS3";
    case 2:
        return "Adobe Photoshop CS4";
    case 4:
        return "Adobe Photoshop CS5";
    default:
        return nullptr;
    }
}

bool KvaneFileURLText(const std::string& path, const std::string& homeFolder, std::string& url)
{
    std::string abbreviated = path;
    if (!homeFolder.empty() && path.compare(0, homeFolder.size(), homeFolder) == 0 &&
        (path.size() == homeFolder.size() || path[homeFolder.size()] == '/'))
        abbreviated = "~" + path.substr(homeFolder.size());
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string text = "file://";
    for (const char c : abbreviated) {
        const auto byte = static_cast<unsigned char>(c);
        if (StaysInURL(byte)) {
            text += c;
        } else {
            text += '%';
            text += kHex[byte >> 4];
            text += kHex[byte & 0x0F];
        }
    }
    if (text.size() > kKvaneMaxURLBytes)
        return false;
    url = text;
    return true;
}

std::string KvaneOpenDocumentJavaScript(const std::string& url, int editMode, bool editAsSmartObject)
{
    // The URL is inserted as it is, so it must already be escaped by KvaneFileURLText. The literal
    // below holds the single byte 0xCA, so carry this text as bytes, not as UTF-8.
    if (editMode == 2)
        return "var idOpn = charIDToTypeID( 'Opn ' );\n"
               "var desc1 = new ActionDescriptor();\n"
               "var idnull = charIDToTypeID( 'null' );\n"
               "desc1.putPath( idnull, new File('" +
               url +
               "'));\n"
               "var idAs = charIDToTypeID( 'As \xCA' );\n"
               "var desc2 = new ActionDescriptor();\n"
               "var idmaximizeCompatibility = stringIDToTypeID( 'maximizeCompatibility' );\n"
               "desc2.putBoolean( idmaximizeCompatibility, false );\n"
               "var idPhtthree = charIDToTypeID( 'Pht3' );\n"
               "desc1.putObject( idAs, idPhtthree, desc2 );\n"
               "var idsmartObject = stringIDToTypeID( 'smartObject' );\n"
               "desc1.putBoolean( idsmartObject, true );\n"
               "executeAction( idOpn, desc1, DialogModes.NO );";
    // The file is opened first because the second action works on the active document. Other modes
    // get the plain open, and the flag has no effect on them.
    if (editMode == 1 && editAsSmartObject)
        return "open(File('" + url +
               "'));\n"
               "var idnewPlacedLayer = stringIDToTypeID( 'newPlacedLayer' );\n"
               "executeAction( idnewPlacedLayer, undefined, DialogModes.NO );";
    return "open(File('" + url + "'));";
}

std::string KvaneRunPluginJavaScript(const std::string& pluginIdentifier)
{
    return "if (app.documents.length > 0) {\n"
           "var appID = stringIDToTypeID('" +
           pluginIdentifier +
           "');\n"
           "var desc = new ActionDescriptor();\n"
           "var result = executeAction(appID, desc, DialogModes.ALL);\n"
           "}";
}

std::string KvaneAppleScriptText(const std::string& applicationName, const std::string& javaScript, bool withTimeout)
{
    std::string text = "tell application \"" + AppleScriptStringEscaped(applicationName) + "\"\n";
    text += "activate\n";
    if (withTimeout)
        text += "with timeout of 14400 seconds\n";
    // The JavaScript is escaped only here; escaping it earlier would double its backslashes.
    text += "do javascript \"" + AppleScriptStringEscaped(javaScript) + "\"\n";
    if (withTimeout)
        text += "end timeout\n";
    text += "end tell\n";
    return text;
}
