/*
 * Walks the text once with a single cursor, m_at, and gathers tags and tokens into the game in
 * progress, m_game. Run looks at the character under the cursor and picks the method for it; the
 * methods share the cursor and leave it past what they took. Faults are stored in the game through
 * Fault and not thrown, and Run then jumps ahead to a line that opens a tag. Finish passes the
 * game to the callback and resets what belongs to one game.
 */
#include "records/pdn_scanner.h"

#include <cctype>

namespace tavlero {
namespace {

// std::isspace is undefined for negative values other than EOF, and the bytes of non-ASCII letters
// are negative where char is signed, hence the cast.
bool IsSpace(char c) {
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

bool EndsToken(char c) {
    return IsSpace(c) || c == '{' || c == '}' || c == '(' || c == ')' || c == '[' || c == ']' || c == ';';
}

bool IsSquareSeparator(char c) {
    return c == '-' || c == 'x' || c == 'X' || c == ':';
}

class Scanner {
public:
    Scanner(std::string_view text, const std::function<bool(PdnGameText&&)>& take)
        : m_text(text), m_take(take) {
        // Left in place, the mark would be read as a move token, and the first tag after it would
        // then close a game that holds nothing else.
        if (m_text.substr(0, 3) == "\xEF\xBB\xBF") {
            m_text.remove_prefix(3);
        }
    }

    void Run() {
        while (!m_stopped && SkipFiller()) {
            if (m_count >= kMaxPdnGames) {
                PdnGameText last;
                last.fault = PdnRefusal(PdnError::kTooManyGames);
                m_take(std::move(last));
                return;
            }
            const char c = m_text[m_at];
            if (c == '[') {
                if (m_inMoves || m_game.fault) {
                    Finish();
                }
                ReadTag();
            } else if (c == '(') {
                SkipVariation();
            } else if (c == ')') {
                Fault(PdnRefusal(PdnError::kStrayVariationEnd));
            } else if (c == ']' || c == '}') {
                ++m_at; // a stray closing mark says nothing about the moves
            } else {
                ReadMoveToken();
            }
            if (m_game.fault) {
                SkipToNextTagLine();
            }
        }
        // The last game has no following tag to close it. A fault counts by itself, so a text that
        // is only an unclosed comment still yields a game that says so.
        if (!m_stopped && (m_inMoves || !m_game.tags.empty() || m_game.fault)) {
            Finish();
        }
    }

private:
    void Finish() {
        ++m_count;
        // The callback stands first in the condition so that it is called whatever m_stopped
        // holds. m_game is moved from here and needs the reset below before it is used again.
        m_stopped = !m_take(std::move(m_game)) || m_stopped;
        m_game = {};
        m_inMoves = false;
        m_afterResult = false;
    }

    void Fault(PdnRefusal refusal) {
        if (!m_game.fault) {
            m_game.fault = std::move(refusal);
        }
    }

    // Past white space, comments and escape lines. False at the end of the text, or when a
    // comment does not close.
    bool SkipFiller() {
        while (m_at < m_text.size()) {
            const char c = m_text[m_at];
            if (IsSpace(c)) {
                ++m_at;
            } else if ((c == '%' && (m_at == 0 || m_text[m_at - 1] == '\n')) || c == ';') {
                // A percent sign counts only in the first column, while a semicolon opens a
                // comment anywhere between tokens.
                SkipLine();
            } else if (c == '{') {
                if (!SkipComment()) {
                    return false;
                }
            } else {
                return true;
            }
        }
        return false;
    }

    // Comments nest in some editors' files; the comment ends where its braces balance.
    bool SkipComment() {
        // The cursor must be on the opening brace. "{a {b} c}" counts 1, 2, 1, 0 and ends at the
        // last brace; without a balance the whole rest of the text is used up.
        int depth = 0;
        while (m_at < m_text.size()) {
            const char c = m_text[m_at++];
            if (c == '{') {
                ++depth;
            } else if (c == '}' && --depth == 0) {
                return true;
            }
        }
        Fault(PdnRefusal(PdnError::kUnclosedComment));
        return false;
    }

    void SkipLine() {
        const std::size_t end = m_text.find('\n', m_at);
        m_at = end == std::string_view::npos ? m_text.size() : end + 1;
    }

    void SkipToNextTagLine() {
        while (m_at < m_text.size()) {
            SkipLine();
            std::size_t at = m_at;
            while (at < m_text.size() && (m_text[at] == ' ' || m_text[at] == '\t')) {
                ++at;
            }
            if (at < m_text.size() && m_text[at] == '[') {
                m_at = at;
                return;
            }
        }
    }

    void SkipSpaces() {
        while (m_at < m_text.size() && IsSpace(m_text[m_at])) {
            ++m_at;
        }
    }

    // [Name "value"]
    void ReadTag() {
        ++m_at;
        SkipSpaces();
        const std::size_t nameBegin = m_at;
        while (m_at < m_text.size() &&
               (std::isalnum(static_cast<unsigned char>(m_text[m_at])) != 0 || m_text[m_at] == '_')) {
            ++m_at;
        }
        PdnTag tag;
        tag.name = std::string(m_text.substr(nameBegin, m_at - nameBegin));
        SkipSpaces();
        if (tag.name.empty() || m_at >= m_text.size() || m_text[m_at] != '"') {
            Fault(PdnRefusal(PdnError::kBrokenTag, tag.name));
            return;
        }
        ++m_at;
        // A line break ends the value too, so a missing quote is noticed on its own line and does
        // not swallow the lines below.
        while (m_at < m_text.size() && m_text[m_at] != '"' && m_text[m_at] != '\n') {
            // A backslash makes the next character literal: an escaped quote is stored as a bare
            // quote and does not end the value.
            if (m_text[m_at] == '\\' && m_at + 1 < m_text.size() && m_text[m_at + 1] != '\n') {
                ++m_at;
            }
            tag.value.push_back(m_text[m_at]);
            ++m_at;
        }
        if (m_at >= m_text.size() || m_text[m_at] != '"') {
            Fault(PdnRefusal(PdnError::kBrokenTag, tag.name));
            return;
        }
        ++m_at;
        SkipSpaces();
        if (m_at >= m_text.size() || m_text[m_at] != ']') {
            Fault(PdnRefusal(PdnError::kBrokenTag, tag.name));
            return;
        }
        ++m_at;
        if (m_game.tags.size() >= kMaxPdnTagsPerGame) {
            Fault(PdnRefusal(PdnError::kTooManyTags));
            return;
        }
        m_game.tags.push_back(std::move(tag));
    }

    // A variation in parentheses, with whatever it nests, comments included.
    void SkipVariation() {
        int depth = 0;
        while (m_at < m_text.size()) {
            const char c = m_text[m_at];
            if (c == '{') {
                if (!SkipComment()) {
                    return;
                }
                continue;
            }
            ++m_at;
            if (c == '(') {
                ++depth;
            } else if (c == ')' && --depth == 0) {
                return;
            }
        }
        Fault(PdnRefusal(PdnError::kUnclosedVariation));
    }

    std::string ReadRawToken() {
        const std::size_t begin = m_at;
        while (m_at < m_text.size() && !EndsToken(m_text[m_at])) {
            ++m_at;
        }
        return std::string(m_text.substr(begin, m_at - begin));
    }

    // The next character after spaces and tabs on the same token stream, without moving.
    char PeekAfterSpaces() const {
        std::size_t at = m_at;
        while (at < m_text.size() && IsSpace(m_text[at])) {
            ++at;
        }
        return at < m_text.size() ? m_text[at] : '\0';
    }

    void ReadMoveToken() {
        std::string token = ReadRawToken();
        if (token.empty()) {
            ++m_at;
            return;
        }
        // "1- 7", "47x 9", "16 -21": a square padded to two places leaves the move in pieces.
        while (true) {
            // Each round adds one piece: "16 - 21" is "16", then "16-" since a separator follows a
            // digit, then "16-21" since the token now ends in a separator. The pieces are not
            // judged here, so "2 - 0" becomes the result "2-0" in the same way.
            const char next = PeekAfterSpaces();
            const bool open = IsSquareSeparator(token.back());
            const bool joins = std::isdigit(static_cast<unsigned char>(token.back())) != 0 &&
                               (next == '-' || next == 'x') && token.find('.') == std::string::npos;
            if (!(open && std::isalnum(static_cast<unsigned char>(next)) != 0) && !joins) {
                break;
            }
            SkipSpaces();
            const std::string more = ReadRawToken();
            if (more.empty()) {
                break;
            }
            token += more;
        }
        // Tested before m_afterResult, so a second result, as in "2-0 *", stays with the same
        // game.
        if (IsPdnResult(token)) {
            m_afterResult = true;
        } else if (m_afterResult) {
            // Moves after a result without tags between: a game of its own.
            Finish();
        }
        // Set after the possible Finish above, which clears it; set earlier, the new game would
        // look as if it had no moves, and a following tag would join it.
        m_inMoves = true;
        if (m_game.tokens.size() >= kMaxPdnTokensPerGame) {
            Fault(PdnRefusal(PdnError::kTooManyMoves));
            return;
        }
        m_game.tokens.push_back(std::move(token));
    }

    std::string_view m_text;
    std::size_t m_at = 0;
    PdnGameText m_game;
    bool m_inMoves = false;
    bool m_afterResult = false;
    // A reference, so the function must outlive the scanner; ScanPdnGames uses both within one
    // expression.
    const std::function<bool(PdnGameText&&)>& m_take;
    std::size_t m_count = 0;
    bool m_stopped = false;
};

} // namespace

void ScanPdnGames(std::string_view text, const std::function<bool(PdnGameText&&)>& take) {
    Scanner(text, take).Run();
}

} // namespace tavlero
