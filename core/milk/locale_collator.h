// Language-aware text comparison for the user's locale ("ur-PK", "en-PK"), through
// ICU. One object per thread: an ICU collator is not shared between threads here.
#pragma once

#include <memory>
#include <string_view>

namespace quendrix {

class LocaleCollator {
  public:
    // `locale` is a BCP 47 tag; an unknown one falls back to ICU's root order.
    explicit LocaleCollator(std::string_view locale);
    ~LocaleCollator();
    LocaleCollator(const LocaleCollator&) = delete;
    LocaleCollator& operator=(const LocaleCollator&) = delete;

    // Negative, 0 or positive as `a` sorts before, with or after `b` (UTF-8 texts).
    int compare(std::string_view a, std::string_view b) const;

  private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace quendrix
