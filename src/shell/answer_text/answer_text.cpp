#include "shell/answer_text/answer_text.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdlib>
#include <new>
#include <stdexcept>
#include <utility>

namespace quintavo::shell {

namespace {

// Texts from this size on live in a mapping of their own.
constexpr std::size_t kMapBytes = 1 << 20;
constexpr std::size_t kHugePage = 2 << 20;
constexpr std::size_t kFirstHeapBytes = 256;
// Room after the body for a tail and its NUL.
constexpr std::size_t kTailRoom = 16;

std::size_t round_up(std::size_t n, std::size_t unit) { return (n + unit - 1) / unit * unit; }

char* map(std::size_t bytes) {
  void* p = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (p == MAP_FAILED) throw std::bad_alloc();
  // Fewer, larger page faults: touching fresh memory costs far more per page
  // than writing it.
  ::madvise(p, bytes, MADV_HUGEPAGE);
  return static_cast<char*>(p);
}

}  // namespace

AnswerText::AnswerText(std::size_t expected) {
  std::size_t want = kHeadRoom + expected + kTailRoom;
  if (want >= kMapBytes) {
    capacity_ = round_up(want + expected / 8, kHugePage);
    base_ = map(capacity_);
    mapped_ = true;
  } else {
    capacity_ = std::max(want, kFirstHeapBytes);
    base_ = static_cast<char*>(std::malloc(capacity_));
    if (!base_) throw std::bad_alloc();
  }
}

AnswerText::~AnswerText() { release(); }

void AnswerText::release() {
  if (!base_) return;
  if (mapped_) ::munmap(base_, capacity_);
  else std::free(base_);
  base_ = nullptr;
}

AnswerText::AnswerText(AnswerText&& other) noexcept { *this = std::move(other); }

AnswerText& AnswerText::operator=(AnswerText&& other) noexcept {
  if (this == &other) return *this;
  release();
  // What is left behind holds nothing and no head room.
  base_ = std::exchange(other.base_, nullptr);
  capacity_ = std::exchange(other.capacity_, 0);
  begin_ = std::exchange(other.begin_, 0);
  body_begin_ = std::exchange(other.body_begin_, 0);
  end_ = std::exchange(other.end_, 0);
  tail_begin_ = std::exchange(other.tail_begin_, 0);
  wrapped_ = std::exchange(other.wrapped_, false);
  mapped_ = std::exchange(other.mapped_, false);
  return *this;
}

void AnswerText::grow(std::size_t more) {
  std::size_t need = end_ + more + kTailRoom;
  std::size_t wanted = std::max(need, capacity_ * 2);
  if (mapped_) {
    // The pages move with the mapping; nothing is copied.
    std::size_t bigger = round_up(wanted, kHugePage);
    void* p = ::mremap(base_, capacity_, bigger, MREMAP_MAYMOVE);
    if (p == MAP_FAILED) throw std::bad_alloc();
    base_ = static_cast<char*>(p);
    capacity_ = bigger;
    ::madvise(base_, capacity_, MADV_HUGEPAGE);
    return;
  }
  if (wanted >= kMapBytes) {
    std::size_t bigger = round_up(wanted, kHugePage);
    char* p = map(bigger);
    std::memcpy(p, base_, end_);
    std::free(base_);
    base_ = p;
    capacity_ = bigger;
    mapped_ = true;
    return;
  }
  void* p = std::realloc(base_, wanted);
  if (!p) throw std::bad_alloc();
  base_ = static_cast<char*>(p);
  capacity_ = wanted;
}

void AnswerText::wrap(std::string_view head, std::string_view tail) {
  if (wrapped_ || head.size() > body_begin_) throw std::logic_error("AnswerText::wrap");
  begin_ = body_begin_ - head.size();
  std::memcpy(base_ + begin_, head.data(), head.size());
  tail_begin_ = end_;
  append(tail);
  push_back('\0');
  --end_;  // the NUL follows the text
  wrapped_ = true;
}

}  // namespace quintavo::shell
