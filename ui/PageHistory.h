#pragma once
// The pages a wizard has passed through, as its "<< Anterior" walks them
// back: a bounded list of page identifiers with the index of the current
// one. Moving on stores the next page after the current index (what lay
// beyond is forgotten); stepping back lowers the index. A history that is
// full forgets its oldest page rather than writing past its end.

#include <cstddef>
#include <vector>

namespace ui {

class PageHistory {
public:
    static constexpr std::size_t kDefaultBound = 10;

    explicit PageHistory(std::size_t bound = kDefaultBound) : m_bound(bound) {}

    // Starts again: page is the only entry, and the current one.
    void Start(int page);
    // Stores page after the current one and makes it current.
    void Advance(int page);
    // Stores page in place of the current one.
    void Replace(int page);
    // Steps back; false (and nothing changes) on the first page.
    bool Back();

    bool Empty() const { return m_pages.empty(); }
    bool HasPrevious() const { return m_index > 0; }
    int Current() const { return m_pages.empty() ? 0 : m_pages[m_index]; }
    std::size_t Index() const { return m_index; }
    std::size_t Bound() const { return m_bound; }
    // The pages up to and including the current one.
    std::vector<int> Path() const;

private:
    std::size_t m_bound;
    std::vector<int> m_pages;
    std::size_t m_index = 0;
};

} // namespace ui
