/*
 * Walks the state text once, before the XML reader sees it, and refuses whatever falls outside a
 * small subset of XML. The check method looks at the character under position and hands each
 * construct to a skip method, which moves position past it or returns false, and the first false
 * ends the scan. Tag names are not compared, and elements still open at the end are left for the
 * reader to judge.
 */
#include "plugin/StateXmlCheck.h"

#include <cstring>
#include <initializer_list>

namespace
{
class Scanner
{
public:
    Scanner (const char* textToScan, std::size_t textLength)
        : text (textToScan), length (textLength)
    {
    }

    // Depth counts the elements open at position. The longer openings are tested before the
    // shorter ones they begin with: "<!--" and "<![CDATA[" must come before "<!", or comments and
    // character data would be refused with the declarations.
    bool check (int deepestNesting)
    {
        auto depth = 0;

        while (position < length)
        {
            const auto c = text[position];

            if (c == '&')
            {
                if (! skipReference())
                    return false;
            }
            else if (c != '<')
            {
                ++position;
            }
            else if (startsWith ("<!--"))
            {
                if (! skipPast ("<!--", "-->"))
                    return false;
            }
            else if (startsWith ("<![CDATA["))
            {
                if (! skipPast ("<![CDATA[", "]]>"))
                    return false;
            }
            else if (startsWith ("<?"))
            {
                // The instruction is skipped first, so that tagFollows looks at what comes after
                // it. At depth 0, as with the XML declaration, any continuation is accepted here.
                if (! skipPast ("<?", "?>") || (depth > 0 && ! tagFollows()))
                    return false;
            }
            else if (startsWith ("<!"))
            {
                // What is left here is a declaration such as DOCTYPE, which could define entities
                // of its own.
                return false;
            }
            else if (startsWith ("</"))
            {
                // An end tag with nothing open takes depth to -1 and is refused.
                if (--depth < 0 || ! skipPast ("</", ">"))
                    return false;
            }
            else
            {
                // The reader goes one call deeper per level, so nesting is bounded. A self-closing
                // tag counts while it is read: with a limit of 32, one inside 32 open elements
                // makes 33 and fails.
                if (++depth > deepestNesting)
                    return false;

                ++position;
                auto selfClosing = false;

                if (! skipStartTag (selfClosing))
                    return false;

                if (selfClosing)
                    --depth;
            }
        }

        return true;
    }

private:
    static bool isNameChar (char c) noexcept
    {
        // ASCII only: a byte of a multi-byte character ends the name, though the same byte passes
        // in text and quoted values.
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' || c == ':' || c == '.';
    }

    static bool isSpace (char c) noexcept
    {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r';
    }

    bool startsWith (const char* prefix) const noexcept
    {
        const auto size = std::strlen (prefix);
        // The size is compared first, so memcmp stays inside the text. The subtraction is unsigned
        // and relies on position never passing length.
        return length - position >= size && std::memcmp (text + position, prefix, size) == 0;
    }

    // Steps over the opening it stands on, then past the first end after it.
    bool skipPast (const char* opening, const char* end) noexcept
    {
        // Starting after the whole opening keeps its characters from serving as the end: in
        // "<!-->" the search begins at ">", so the comment is still open.
        for (position += std::strlen (opening); position < length; ++position)
        {
            if (startsWith (end))
            {
                position += std::strlen (end);
                return true;
            }
        }

        return false;
    }

    // Whether, past blanks, comments and processing instructions, the text
    // goes on with a tag or ends. Inside an element the XML reader steps
    // back onto a processing instruction followed by text, without end.
    bool tagFollows() noexcept
    {
        // This is a look ahead: position is put back before returning, and check then scans the
        // same comments and instructions itself. After "<a><?p?>", the text " x" gives false and
        // "<b/>" gives true.
        const auto start = position;
        auto follows = true;

        for (;;)
        {
            skipSpace();

            if (startsWith ("<!--"))
                follows = skipPast ("<!--", "-->");
            else if (startsWith ("<?"))
                follows = skipPast ("<?", "?>");
            else
                break;

            if (! follows)
                break;
        }

        follows = follows && (position >= length || text[position] == '<');
        position = start;
        return follows;
    }

    bool skipName() noexcept
    {
        const auto start = position;

        while (position < length && isNameChar (text[position]))
            ++position;

        // An empty name is a failure, which refuses "< a>" and "<>".
        return position > start;
    }

    void skipSpace() noexcept
    {
        while (position < length && isSpace (text[position]))
            ++position;
    }

    bool next (char c) noexcept
    {
        if (position < length && text[position] == c)
        {
            ++position;
            return true;
        }

        return false;
    }

    // The name, then name="value" or name='value' pairs, then "/>" or ">".
    bool skipStartTag (bool& selfClosing)
    {
        if (! skipName())
            return false;

        for (;;)
        {
            skipSpace();

            if (startsWith ("/>"))
            {
                position += 2;
                selfClosing = true;
                return true;
            }

            if (next ('>'))
                return true;

            if (! skipName())
                return false;

            skipSpace();

            if (! next ('='))
                return false;

            skipSpace();

            if (position >= length || (text[position] != '"' && text[position] != '\''))
                return false;

            // The argument passes the opening quote and steps over it, so the scan starts at the
            // value's first character. The other kind of quote is then ordinary text.
            if (! skipQuotedValue (text[position++]))
                return false;
        }
    }

    bool skipQuotedValue (char quote)
    {
        while (position < length)
        {
            const auto c = text[position];

            if (c == quote)
            {
                ++position;
                return true;
            }

            if (c == '<')
                return false;

            if (c == '&')
            {
                // skipReference moves past the whole reference, so a quote written as "&quot;"
                // does not end the value.
                if (! skipReference())
                    return false;
            }
            else
            {
                ++position;
            }
        }

        return false;
    }

    // &amp; &lt; &gt; &quot; &apos;, or &#N; / &#xH; naming a character
    // other than NUL and the surrogates.
    bool skipReference()
    {
        for (const auto* named : { "&amp;", "&lt;", "&gt;", "&quot;", "&apos;" })
        {
            if (startsWith (named))
            {
                position += std::strlen (named);
                return true;
            }
        }

        if (! startsWith ("&#"))
            return false;

        position += 2;
        // Only a lower-case x selects hexadecimal; "&#X41;" fails because X is no digit.
        const auto hex = next ('x');
        long value = 0;
        auto digits = 0;

        for (; position < length && text[position] != ';'; ++position, ++digits)
        {
            const auto c = text[position];
            const auto digit = (c >= '0' && c <= '9')          ? c - '0'
                               : (hex && c >= 'a' && c <= 'f') ? c - 'a' + 10
                               : (hex && c >= 'A' && c <= 'F') ? c - 'A' + 10
                                                               : -1;

            // The eighth digit is refused, leading zeros included. Seven are enough for the
            // highest code point, 1114111, and keep the value below 2^28, within a 32-bit long.
            if (digit < 0 || digits >= 7)
                return false;

            // For "&#x41;" the value goes from 4 to 4 * 16 + 1 = 65.
            value = value * (hex ? 16 : 10) + digit;
        }

        // Refuses a reference that the end of the text cuts short, and one without digits such as
        // "&#;".
        if (! next (';') || digits == 0)
            return false;

        return value > 0 && value <= 0x10ffff && ! (value >= 0xd800 && value <= 0xdfff);
    }

    const char* text;
    std::size_t length;
    // Steps forward only after a bounds check or a match, so it stays at or below length.
    std::size_t position = 0;
};
} // namespace

// The text is read in place by pointer and length, and needs no zero byte at its end.
bool isSafeStateXml (const char* text, std::size_t length, int deepestNesting)
{
    return Scanner (text, length).check (deepestNesting);
}
