#pragma once
// The text of one answer, written once where it is sent from. A writer
// appends the value's JSON; wrap() then puts the envelope's head in the room
// kept in front of it and its tail after it, so the whole answer lies in one
// piece without a copy. A large text lives in its own mapping, which grows
// without copying and holds only the pages written (huge pages where the
// system gives them), so an answer takes about its own size in memory.
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

namespace quintavo::shell {

class AnswerText {
 public:
  // Room for the head that wrap() puts in front: the longest envelope head.
  static constexpr std::size_t kHeadRoom = 32;

  // `expected`: the value's likely size (a statement's previous answer), so
  // that a large one is mapped at once at about its size.
  explicit AnswerText(std::size_t expected = 0);
  explicit AnswerText(std::string_view text) : AnswerText(text.size()) { append(text); }
  ~AnswerText();
  AnswerText(AnswerText&& other) noexcept;
  AnswerText& operator=(AnswerText&& other) noexcept;
  AnswerText(const AnswerText&) = delete;
  AnswerText& operator=(const AnswerText&) = delete;

  void push_back(char c) {
    if (end_ == capacity_) grow(1);
    base_[end_++] = c;
  }
  void append(const char* bytes, std::size_t n) {
    if (capacity_ - end_ < n) grow(n);
    std::memcpy(base_ + end_, bytes, n);
    end_ += n;
  }
  void append(std::string_view bytes) { append(bytes.data(), bytes.size()); }
  AnswerText& operator+=(std::string_view bytes) {
    append(bytes);
    return *this;
  }
  AnswerText& operator+=(char c) {
    push_back(c);
    return *this;
  }

  // The value written so far (without head and tail).
  std::string_view body() const { return {base_ + body_begin_, body_end_() - body_begin_}; }
  std::size_t body_size() const { return body_end_() - body_begin_; }

  // Drops what was written after the body's first `size` bytes (before wrap()).
  void truncate(std::size_t size) {
    if (!wrapped_ && size < body_size()) end_ = body_begin_ + size;
  }

  // Puts `head` (at most kHeadRoom bytes) right in front of the body and
  // `tail` after it, then a NUL; once only, and nothing is appended after.
  void wrap(std::string_view head, std::string_view tail);

  // The whole text: head, body and tail once wrapped, else the body.
  std::string_view text() const { return {base_ + begin_, end_ - begin_}; }
  // The whole text followed by a NUL (wrapped texts only).
  const char* c_str() const { return base_ + begin_; }

 private:
  std::size_t body_end_() const { return wrapped_ ? tail_begin_ : end_; }
  void grow(std::size_t more);
  void release();

  char* base_ = nullptr;
  std::size_t capacity_ = 0;    // bytes usable from base_
  std::size_t begin_ = kHeadRoom;       // the whole text starts here
  std::size_t body_begin_ = kHeadRoom;  // the value starts here
  std::size_t end_ = kHeadRoom;         // one past the last byte written
  std::size_t tail_begin_ = 0;
  bool wrapped_ = false;
  bool mapped_ = false;  // base_ is a mapping of capacity_ bytes, else heap memory
};

}  // namespace quintavo::shell
