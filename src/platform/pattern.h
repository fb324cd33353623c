#pragma once
// File name patterns of the file lists and the search.
//
// Syntax:
//   *      any run of characters, also none
//   ?      exactly one character
//   ;      separates several patterns; a name matches when any of them does;
//          blanks around each pattern are ignored
// Matching ignores ASCII case. A pattern ending in ".*" also matches a name
// without a dot before that point, so "*.*" matches every name, "README.*"
// matches "README". An empty pattern (or one of only separators) matches every
// name. Every other character stands for itself. Compiling cannot fail;
// matching never recurses without bound.

#include <string>
#include <string_view>
#include <vector>

namespace k32 {

class Pattern {
public:
    Pattern();  // matches everything
    explicit Pattern(std::string_view text);

    bool matches(std::string_view name) const;
    bool matchesAll() const { return matchesAll_; }
    const std::string& text() const { return text_; }

private:
    std::string text_;
    std::vector<std::string> alternatives_;  // upper-cased
    bool matchesAll_ = true;
};

}  // namespace k32
