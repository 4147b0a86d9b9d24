// Text in an XML 1.0 document, for reports that CI tools read.
//
// The text may be anything a program wrote. A document with a character that
// XML 1.0 forbids (most C0 controls, U+FFFE, U+FFFF) or with bytes that are
// not UTF-8 is not well-formed, and its readers reject all of it; such
// characters are replaced, so the document stays readable.
#pragma once

#include <string>
#include <string_view>

namespace text {

/// Appends `text` escaped for element content or an attribute value between
/// double quotes: & < > " ' as entities; tab, line feed and carriage return as
/// character references, which attribute normalisation keeps; a forbidden
/// character as its visible escape `\u{hex}`; every byte that starts no
/// well-formed UTF-8 sequence as U+FFFD.
void append_xml_escaped(std::string& out, std::string_view text);

/// Appends `text` as CDATA sections, replaced as in `append_xml_escaped`; a
/// `]]>` in the text is split between two sections, and a carriage return
/// goes between two sections as a character reference, since readers turn a
/// raw one into a line feed. Empty text gives one empty section.
void append_xml_cdata(std::string& out, std::string_view text);

}  // namespace text
