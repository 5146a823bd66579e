#pragma once
// A list of coloured items (dialog 510): usable entries green, others red,
// as the certificate list shows chains. "Ver detalles" or a double click
// chooses the selected entry; a red one is refused with an error message.
// Files dropped on the dialog are kept.

#include "ui/Color.h"
#include "ui/Dialog.h"
#include "ui/ResourceSet.h"

#include <string>
#include <vector>

namespace ui::samples {

constexpr int kListDialog = 510;
constexpr int kColorList = 1022;
constexpr int kChooseButton = 1144;
constexpr int kCloseButton = 8;
constexpr Color kUsable{0, 204, 51};
constexpr Color kUnusable{255, 0, 0};

struct ColoredEntry {
    std::string text;
    bool usable = true;
};

class SampleColorList : public Dialog {
public:
    SampleColorList(const ResourceSet& resources, std::vector<ColoredEntry> entries);

    int Chosen() const { return m_chosen; }
    const std::vector<std::string>& Dropped() const { return m_dropped; }
    int Activations() const { return m_activations; }

protected:
    void OnInitDialog() override;
    void OnDropFiles(const std::vector<std::string>& paths) override { m_dropped = paths; }
    void OnActivate() override { ++m_activations; }

private:
    void Choose();

    const ResourceSet& m_resources;
    std::vector<ColoredEntry> m_entries;
    int m_chosen = -1;
    std::vector<std::string> m_dropped;
    int m_activations = 0;
};

} // namespace ui::samples
