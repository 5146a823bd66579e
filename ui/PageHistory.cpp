/*
 * A back-navigable list of page numbers whose current position is m_index.
 */
#include "ui/PageHistory.h"

namespace ui {

void PageHistory::Start(int page) {
    m_pages.assign(1, page);
    m_index = 0;
}

void PageHistory::Advance(int page) {
    if (m_pages.empty()) {
        Start(page);
        return;
    }
    // Advancing after Back discards the pages that lay ahead.
    m_pages.resize(m_index + 1);
    // At the bound the oldest page goes; a bound of 0 never trims.
    if (m_pages.size() >= m_bound && m_bound > 0)
        m_pages.erase(m_pages.begin());
    m_pages.push_back(page);
    m_index = m_pages.size() - 1;
}

void PageHistory::Replace(int page) {
    if (m_pages.empty())
        Start(page);
    else
        m_pages[m_index] = page;
}

bool PageHistory::Back() {
    // Back only moves the index; pages ahead stay until the next Advance.
    if (m_index == 0)
        return false;
    --m_index;
    return true;
}

std::vector<int> PageHistory::Path() const {
    if (m_pages.empty())
        return {};
    return std::vector<int>(m_pages.begin(), m_pages.begin() + static_cast<long>(m_index) + 1);
}

} // namespace ui
