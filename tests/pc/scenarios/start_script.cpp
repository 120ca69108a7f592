#include "start_script.h"

#include <stdexcept>

namespace scenarios {

namespace {

struct PhaseName {
  const char* name;
  Phase phase;
  int PhaseTicks::*tick;
};

constexpr PhaseName PhaseNames[] = {{"glow", Phase::Glow, &PhaseTicks::glow},
                                    {"fadeOutKey", Phase::FadeOutKey, &PhaseTicks::fadeOutKey},
                                    {"fadeOut", Phase::FadeOut, &PhaseTicks::fadeOut},
                                    {"lastFadeIn", Phase::LastFadeIn, &PhaseTicks::lastFadeIn}};

class WordReader {
 public:
  WordReader(std::string_view word, int index) : word_(word), index_(index) {}

  [[noreturn]] void Fail(const std::string& what) const {
    throw std::invalid_argument("word " + std::to_string(index_) + " \"" + std::string(word_) +
                                "\": " + what);
  }
  bool AtEnd() const { return at_ == word_.size(); }
  char Take() {
    if (AtEnd()) Fail("cut short");
    return word_[at_++];
  }
  // Digits in `base`, `digits` of them if given (else as many as come), as a number up to `max`.
  std::uint16_t Number(int base, std::uint32_t max, int digits = 0) {
    std::uint32_t value = 0;
    int count = 0;
    while (!AtEnd() && (digits == 0 || count < digits)) {
      const int digit = DigitValue(word_[at_], base);
      if (digit < 0) break;
      value = value * base + static_cast<std::uint32_t>(digit);
      if (value > max) Fail("more than " + std::to_string(max));
      ++at_;
      ++count;
    }
    if (count == 0 || (digits != 0 && count != digits)) {
      Fail(digits != 0 ? std::to_string(digits) + " digits wanted" : "digits wanted");
    }
    return static_cast<std::uint16_t>(value);
  }
  // A decimal tick or a phase in braces.
  void Tick(Step& step) {
    if (AtEnd() || word_[at_] != '{') {
      step.tick = Number(10, 0xFFFF);
      if (step.tick == 0) Fail("tick 0 is before the start");
      return;
    }
    const std::size_t close = word_.find('}', at_);
    if (close == std::string_view::npos) Fail("no closing brace");
    const std::string_view name = word_.substr(at_ + 1, close - at_ - 1);
    for (const PhaseName& p : PhaseNames) {
      if (name == p.name) {
        step.phase = p.phase;
        at_ = close + 1;
        return;
      }
    }
    Fail("no phase named " + std::string(name));
  }

 private:
  static int DigitValue(char c, int base) {
    if (c >= '0' && c <= '9') return c - '0';
    if (base == 16 && c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (base == 16 && c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
  }

  std::string_view word_;
  int index_;
  std::size_t at_ = 0;
};

Step ParseWord(std::string_view word, int index) {
  using namespace start_record;
  WordReader r(word, index);
  Step step{End, 0, std::nullopt, 0};
  switch (r.Take()) {
    case 'M':
      step = {Mode, 0, std::nullopt, r.Number(16, 0xFF)};
      break;
    case 'R':
      step = {Rows, 0, std::nullopt, r.Number(10, 50)};
      if (step.value != 43 && step.value != 50) r.Fail("43 or 50 rows");
      break;
    case 'C':
      step = {Cursor, 0, std::nullopt, r.Number(16, 0xFFFF, 4)};
      break;
    case 'A':
      step = {Attribute, 0, std::nullopt, r.Number(16, 0xFF)};
      break;
    case 'K':
      step = {Key, 0, std::nullopt, r.Number(16, 0xFFFF, 4)};
      if (step.value == 0) r.Fail("0000 is the word a Ctrl-Break leaves, not a key's");
      break;
    case 'B':
      step = {CtrlBreak, 0, std::nullopt, 0};
      break;
    case 'T':
      r.Tick(step);
      switch (r.Take()) {
        case 'K':
          step.command = Key;
          step.value = r.Number(16, 0xFFFF, 4);
          if (step.value == 0) r.Fail("0000 is the word a Ctrl-Break leaves, not a key's");
          break;
        case 'B':
          step.command = CtrlBreak;
          break;
        default:
          r.Fail("K or B after the tick");
      }
      break;
    case 'L':
    case 'F':
      step.command = word[0] == 'L' ? Limit : Freeze;
      step.tick = r.Number(10, 0xFFFF);
      break;
    default:
      r.Fail("no such command");
  }
  if (!r.AtEnd()) r.Fail("more after the command");
  return step;
}

}  // namespace

std::vector<Step> ParseStart(std::string_view description) {
  std::vector<Step> steps;
  int index = 0;
  for (std::size_t at = 0; at < description.size();) {
    if (description[at] == ' ') {
      ++at;
      continue;
    }
    std::size_t end = description.find(' ', at);
    if (end == std::string_view::npos) end = description.size();
    steps.push_back(ParseWord(description.substr(at, end - at), ++index));
    at = end;
  }
  return steps;
}

std::vector<start_record::Entry> StartEntries(const std::vector<Step>& steps,
                                              const PhaseTicks* ticks) {
  std::vector<start_record::Entry> entries;
  for (const Step& s : steps) {
    std::uint16_t tick = s.tick;
    if (s.phase) {
      if (ticks == nullptr) throw std::invalid_argument("a phase named where no ticks are known");
      for (const PhaseName& p : PhaseNames) {
        if (p.phase == *s.phase) tick = static_cast<std::uint16_t>(ticks->*p.tick);
      }
    }
    entries.push_back({s.command, tick, s.value});
  }
  entries.push_back({start_record::End, 0, 0});
  if (entries.size() > start_record::MaxEntries) {
    throw std::invalid_argument("more than " + std::to_string(start_record::MaxEntries - 1) +
                                " steps");
  }
  return entries;
}

std::string StartFileBytes(const std::vector<start_record::Entry>& entries) {
  std::string bytes;
  for (const start_record::Entry& e : entries) {
    for (std::uint16_t word : {e.command, e.tick, e.value}) {
      bytes += static_cast<char>(word & 0xFF);
      bytes += static_cast<char>(word >> 8);
    }
  }
  return bytes;
}

}  // namespace scenarios
