#pragma once
// A picture for a bitmap control: the encoded bytes of a PNG (or any format
// the backend reads), or a path to such a file. Both empty means no picture.
// A picture that says something (a state shown by colour) carries it in
// words too: the description, which screen readers read for it.
// A picture drawn for sharp screens has more pixels than the room it takes:
// scale pixels of it per pixel of a 1x screen; backends fit it to the
// screen's pixel ratio.

#include <memory>
#include <string>

namespace ui {

struct Image {
    std::shared_ptr<const std::string> bytes;
    std::string path;
    std::string description;
    int scale = 1;

    bool Empty() const { return (!bytes || bytes->empty()) && path.empty(); }
    static Image FromBytes(std::string data) {
        return Image{std::make_shared<const std::string>(std::move(data)), {}, {}, 1};
    }
    static Image FromFile(std::string file) { return Image{nullptr, std::move(file), {}, 1}; }
};

} // namespace ui
