/*
 * Checks OBJ text before tinyobjloader reads it and counts what the mesh will need. forEachLine
 * cuts the text into numbered lines, kindOf picks out the vertex and face lines, and TextCheck
 * tests those and adds to the counts; other lines are passed over. The lines must come in order,
 * because the vertex count so far is the range for the next face's indices. lineOfRecord walks the
 * text by the same rules, so an ordinal counted in the callbacks leads back to its line.
 */
#include "lab/internal/ObjText.h"

#include <algorithm>
#include <cstring>

#include "shadow/ClosedMesh.h"

namespace lab {
namespace {

// One line as tinyobjloader sees it: from its start to its first NUL or line end.
struct Line {
    const char* begin;
    const char* end;
};

// Calls visit(line, number) for every line; stops early when visit returns false.
template <typename Visit>
void forEachLine(const char* text, std::size_t size, Visit visit) {
    const char* at = text;
    const char* const stop = text + size;
    long long number = 0;
    while (at < stop) {
        const char* lineEnd = at;
        while (lineEnd < stop && *lineEnd != '\n' && *lineEnd != '\r') ++lineEnd;
        // What follows a NUL is dropped from the line, but the walk goes on from the real line
        // end, so later line numbers stay right.
        const void* nul = std::memchr(at, '\0', static_cast<std::size_t>(lineEnd - at));
        const Line line{at, nul != nullptr ? static_cast<const char*>(nul) : lineEnd};
        if (!visit(line, ++number)) return;
        at = lineEnd;
        // CR LF is one line end, and a lone CR or LF is one too. Empty lines are counted.
        if (at < stop && *at == '\r') {
            ++at;
            if (at < stop && *at == '\n') ++at;
        } else if (at < stop) {
            ++at;
        }
    }
}

bool isBlank(char c) { return c == ' ' || c == '\t'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

const char* skipBlanks(const char* at, const char* end) {
    while (at < end && isBlank(*at)) ++at;
    return at;
}

const char* tokenEnd(const char* at, const char* end) {
    while (at < end && !isBlank(*at)) ++at;
    return at;
}

// 'v' or 'f' when the line is a vertex or a face (the keyword and a blank), else 0.
char kindOf(const Line& line, const char*& rest) {
    const char* at = skipBlanks(line.begin, line.end);
    // The blank after the letter keeps "vn" and "vt" lines out. rest is set only when a kind is
    // returned.
    if (line.end - at < 2 || !isBlank(at[1]) || (at[0] != 'v' && at[0] != 'f')) return 0;
    rest = at + 2;
    return at[0];
}

const char* digitsEnd(const char* at, const char* end) {
    while (at < end && isDigit(*at)) ++at;
    return at;
}

// [sign] (digits [. digits] | . digits) [(e|E) [sign] digits]: what tinyobjloader reads whole.
// Its exponent may not grow past what it accumulates in an int.
bool isDecimal(const char* at, const char* end) {
    if (at < end && (*at == '+' || *at == '-')) ++at;
    const char* integerEnd = digitsEnd(at, end);
    bool digits = integerEnd > at;
    at = integerEnd;
    if (at < end && *at == '.') {
        const char* fractionEnd = digitsEnd(at + 1, end);
        // One digit on either side of the point is enough: "5." and ".5" pass, "." does not.
        digits = digits || fractionEnd > at + 1;
        at = fractionEnd;
    }
    if (!digits) return false;
    if (at == end) return true;
    if (*at != 'e' && *at != 'E') return false;
    ++at;
    if (at < end && (*at == '+' || *at == '-')) ++at;
    const char* exponentEnd = digitsEnd(at, end);
    if (exponentEnd == at || exponentEnd != end) return false;
    long long exponent = 0;
    // Stopping above 99999 keeps the sum small however long the exponent is, while leading zeros
    // do not count: "1e000005" gives 5.
    for (; at < exponentEnd && exponent <= 99999; ++at) exponent = exponent * 10 + (*at - '0');
    return exponent <= 99999;
}

// A corner: index[/[texture][/normal]], each part a whole number, the first one not empty.
// The vertex index, saturated far beyond any count, goes to index.
bool readCorner(const char* at, const char* end, long long& index) {
    const bool negative = at < end && *at == '-';
    if (at < end && (*at == '+' || *at == '-')) ++at;
    const char* numberEnd = digitsEnd(at, end);
    if (numberEnd == at) return false;
    long long value = 0;
    // Digits are dropped once the value reaches 2 to the power of 40, so a very long number stays
    // large and fails the range check instead of overflowing into a valid index.
    for (; at < numberEnd; ++at) value = value < (1LL << 40) ? value * 10 + (*at - '0') : value;
    index = negative ? -value : value;
    // Up to two parts may follow, each after a slash and possibly empty: "7", "7/2", "7//3" and
    // "7/2/3" all give 7. A third slash leaves text over and is refused.
    for (int part = 0; part < 2 && at < end; ++part) {
        if (*at != '/') return false;
        ++at;
        if (at < end && (*at == '+' || *at == '-')) ++at;
        at = digitsEnd(at, end);
    }
    return at == end;
}

class TextCheck {
public:
    TextCheck(ObjCounts& counts, std::string& reason) : counts(counts), reason(reason) {}

    bool line(const Line& line, long long number) {
        const char* rest = nullptr;
        const char kind = kindOf(line, rest);
        if (kind == 'v') return vertex(rest, line.end, number);
        if (kind == 'f') return face(rest, line.end, number);
        return true;
    }

private:
    bool refuse(long long number, const std::string& why) {
        reason = "line " + std::to_string(number) + ": " + why;
        return false;
    }

    bool vertex(const char* at, const char* end, long long number) {
        for (int axis = 0; axis < 3; ++axis) {
            at = skipBlanks(at, end);
            const char* next = tokenEnd(at, end);
            if (next == at) return refuse(number, "a vertex needs three coordinates");
            if (!isDecimal(at, next)) return refuse(number, "a coordinate is not a decimal number");
            at = next;
        }
        if (++counts.vertices > shadow::ClosedMesh::kMaxVertices)
            return refuse(number, "mesh too large: more than " + std::to_string(shadow::ClosedMesh::kMaxVertices) +
                                      " vertices");
        return true;
    }

    bool face(const char* at, const char* end, long long number) {
        long long corners = 0;
        for (at = skipBlanks(at, end); at < end; at = skipBlanks(at, end)) {
            const char* next = tokenEnd(at, end);
            long long index = 0;
            if (!readCorner(at, next, index)) return refuse(number, "a face corner is not a vertex index");
            // With 4 vertices above, 1 to 4 and -1 to -4 are in range; 0, 5 and -5 are refused.
            if (index == 0 || index > counts.vertices || -index > counts.vertices) {
                const std::string text(at, static_cast<std::size_t>(std::min<std::ptrdiff_t>(next - at, 24)));
                return refuse(number, "vertex index " + text + " is out of range (" +
                                          std::to_string(counts.vertices) + " vertices above it)");
            }
            if (++corners > kMaxFaceCorners)
                return refuse(number, "a face of more than " + std::to_string(kMaxFaceCorners) + " corners");
            at = next;
        }
        if (corners < 3) return refuse(number, "a face needs at least three corners");
        // A polygon of n corners is cut into n - 2 triangles, so a quad adds 2; parseObjText
        // reserves by this sum.
        counts.triangles += corners - 2;
        if (counts.triangles > shadow::ClosedMesh::kMaxTriangles)
            return refuse(number, "mesh too large: more than " +
                                      std::to_string(shadow::ClosedMesh::kMaxTriangles) + " triangles");
        return true;
    }

    ObjCounts& counts;
    std::string& reason;
};

} // namespace

bool checkObjText(const char* text, std::size_t size, ObjCounts& counts, std::string& reason) {
    counts = ObjCounts{};
    TextCheck check(counts, reason);
    bool ok = true;
    // The assignment both keeps the verdict and tells the walk whether to go on, so reason
    // describes the first bad line.
    forEachLine(text, size, [&](const Line& line, long long number) { return ok = check.line(line, number); });
    return ok;
}

long long lineOfRecord(const char* text, std::size_t size, char kind, long long ordinal) {
    long long found = 0, seen = 0;
    forEachLine(text, size, [&](const Line& line, long long number) {
        const char* rest = nullptr;
        // seen grows only on lines of the wanted kind, since || stops at the first true test. With
        // ordinal 2 the first two such lines are passed over and the third is found; if there are
        // too few, the result is 0.
        if (kindOf(line, rest) != kind || seen++ < ordinal) return true;
        found = number;
        return false;
    });
    return found;
}

} // namespace lab
