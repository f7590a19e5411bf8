#pragma once

#include <cstddef>

// Whether a state's XML text is safe to hand to the framework's XML reader,
// which recurses once per element level, expands entities a DOCTYPE declares
// (without end when one names another) and walks to the end of its input on
// a number of malformed forms. Accepted is the XML the plug-in writes:
// elements whose attributes are quoted, text, comments, CDATA, processing
// instructions and the five named or numeric character references, nested
// no deeper than the limit. DOCTYPE and every other declaration, unknown
// entities, a '<' inside an attribute value and anything unterminated are
// refused, and so is a processing instruction inside an element that text
// follows. Nesting is counted on the tags alone, never on "/>" in text or in
// a quoted value.
bool isSafeStateXml (const char* text, std::size_t length, int deepestNesting);
