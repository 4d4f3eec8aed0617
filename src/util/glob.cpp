/*
 * Compiles a glob pattern once into a list of tokens, then matches labels against that list alone.
 * Neighbouring plain characters share one literal token, and a bracket expression becomes a set of
 * code point ranges. Compiling fails only on a class that is unclosed or holds a reversed range.
 * Compiling and matching decode UTF-8 with the same function, so class bounds and label characters
 * compare as the same values.
 */
#include "util/glob.h"

namespace quarvex::util {
namespace {

struct CodePoint {
  char32_t value;
  size_t length;
};

// Bytes outside a valid sequence decode to values above the Unicode range, so that they match
// only themselves and never a class of real characters.
constexpr char32_t kInvalidByteBase = 0x110000;

bool is_continuation(std::string_view text, size_t position) {
  return position < text.size() && (static_cast<unsigned char>(text[position]) & 0xC0) == 0x80;
}

CodePoint decode_at(std::string_view text, size_t position) {
  const auto lead = static_cast<unsigned char>(text[position]);
  size_t length = 0;
  char32_t value = 0;
  if (lead < 0x80) return {lead, 1};
  // C0, C1 and F5 to FF start no valid UTF-8 sequence, and neither does a stray continuation byte;
  // they end in the last branch as single bytes.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    value = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    value = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    value = lead & 0x07;
  } else {
    return {kInvalidByteBase + lead, 1};
  }
  for (size_t i = 1; i < length; ++i) {
    // Only the lead byte is consumed when a sequence breaks off, so the byte that broke it is
    // decoded on its own next: E2 41 gives an invalid byte, then `A`.
    if (!is_continuation(text, position + i)) return {kInvalidByteBase + lead, 1};
    value = (value << 6) | (static_cast<unsigned char>(text[position + i]) & 0x3F);
  }
  return {value, length};
}

}  // namespace

Result<Glob> Glob::compile(std::string_view source) {
  std::vector<Token> tokens;
  size_t position = 0;
  while (position < source.size()) {
    const char c = source[position];
    if (c == '*') {
      // `**` matches just what `*` does, so a repeated star adds no token.
      if (tokens.empty() || tokens.back().kind != Token::Kind::kAnyRun) {
        tokens.push_back({.kind = Token::Kind::kAnyRun});
      }
      ++position;
    } else if (c == '?') {
      tokens.push_back({.kind = Token::Kind::kAnyChar});
      ++position;
    } else if (c == '[') {
      Token token{.kind = Token::Kind::kClass};
      Result<size_t> end = compile_class(source, position, token);
      if (!end) return end.error();
      tokens.push_back(std::move(token));
      position = end.value();
    } else {
      if (tokens.empty() || tokens.back().kind != Token::Kind::kLiteral) {
        tokens.push_back({.kind = Token::Kind::kLiteral});
      }
      tokens.back().literal.push_back(c);
      ++position;
    }
  }
  return Glob(std::make_shared<const Compiled>(std::string(source), std::move(tokens)));
}

// A `]` right after the opening (or after `!`) is a member, so `[]]` and `[!]]` are valid; a `-`
// first or last is a member too.
Result<size_t> Glob::compile_class(std::string_view source, size_t open, Token& token) {
  size_t position = open + 1;
  if (position < source.size() && source[position] == '!') {
    token.negated = true;
    ++position;
  }
  bool first = true;
  while (true) {
    if (position >= source.size()) {
      return Error{"unclosed character class in pattern \"" + std::string(source) + "\""};
    }
    if (source[position] == ']' && !first) return position + 1;
    first = false;
    const CodePoint low = decode_at(source, position);
    position += low.length;
    // In `[a-z]` the `-` after `a` is followed by `z`, which becomes the upper end. In `[a-]` it
    // is followed by `]`, so `a` is stored alone and the next turn stores `-`.
    if (position + 1 < source.size() && source[position] == '-' && source[position + 1] != ']') {
      const CodePoint high = decode_at(source, position + 1);
      if (high.value < low.value) {
        return Error{"reversed range in character class of pattern \"" + std::string(source) +
                     "\""};
      }
      token.ranges.push_back({low.value, high.value});
      position += 1 + high.length;
    } else {
      token.ranges.push_back({low.value, low.value});
    }
  }
}

size_t Glob::match_token(const Token& token, std::string_view label, size_t position) {
  switch (token.kind) {
    case Token::Kind::kLiteral:
      return label.substr(position).starts_with(token.literal) ? position + token.literal.size()
                                                               : std::string_view::npos;
    case Token::Kind::kAnyChar:
      return position < label.size() ? position + decode_at(label, position).length
                                     : std::string_view::npos;
    case Token::Kind::kClass: {
      // A class has to consume a character, so even a negated one fails at the end of the label.
      if (position >= label.size()) return std::string_view::npos;
      const CodePoint c = decode_at(label, position);
      bool member = false;
      for (const Range& range : token.ranges) {
        member = member || (c.value >= range.first && c.value <= range.last);
      }
      return member != token.negated ? position + c.length : std::string_view::npos;
    }
    // matches() handles `*` itself before it calls here.
    case Token::Kind::kAnyRun:
      break;
  }
  return std::string_view::npos;
}

// Every token but `*` consumes a fixed number of characters, so retrying only the latest `*`
// with one more character is enough: no earlier choice can make a later failure succeed.
bool Glob::matches(std::string_view label) const {
  const std::vector<Token>& tokens = compiled_->tokens;
  constexpr size_t kNone = std::string_view::npos;
  size_t token = 0;
  size_t position = 0;
  size_t star_token = kNone;
  size_t star_position = 0;
  while (true) {
    if (token < tokens.size()) {
      if (tokens[token].kind == Token::Kind::kAnyRun) {
        // The run starts out empty, and a later `*` replaces the record of an earlier one.
        star_token = token++;
        star_position = position;
        continue;
      }
      const size_t next = match_token(tokens[token], label, position);
      if (next != kNone) {
        position = next;
        ++token;
        continue;
      }
    } else if (position == label.size()) {
      return true;
    }
    // Reached when a token fails or when the tokens run out before the label does. With `*a` on
    // `aba`, `a` first matches at 0 and leaves `ba`; the run then grows to `a` and to `ab`, after
    // which `a` matches at 2 and ends the label. Each retry lengthens the run, so the loop ends at
    // the latest when the run has reached the label's end.
    if (star_token == kNone || star_position >= label.size()) return false;
    star_position += decode_at(label, star_position).length;
    position = star_position;
    token = star_token + 1;
  }
}

}  // namespace quarvex::util
