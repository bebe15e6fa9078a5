#include "Input/Key.h"

#include <array>

#include "Utf.h"

namespace engine {

namespace {

constexpr std::array<std::string_view, static_cast<int>(Key::Count)> kNames = {
    "None",
    "space",
    "enter",
    "tab",
    "backquote",
    "quote",
    "semicolon",
    "comma",
    "period",
    "slash",
    "backslash",
    "leftBracket",
    "rightBracket",
    "minus",
    "equals",
    "a",
    "b",
    "c",
    "d",
    "e",
    "f",
    "g",
    "h",
    "i",
    "j",
    "k",
    "l",
    "m",
    "n",
    "o",
    "p",
    "q",
    "r",
    "s",
    "t",
    "u",
    "v",
    "w",
    "x",
    "y",
    "z",
    "1",
    "2",
    "3",
    "4",
    "5",
    "6",
    "7",
    "8",
    "9",
    "0",
    "leftShift",
    "rightShift",
    "leftAlt",
    "rightAlt",
    "leftCtrl",
    "rightCtrl",
    "leftMeta",
    "rightMeta",
    "contextMenu",
    "escape",
    "leftArrow",
    "rightArrow",
    "upArrow",
    "downArrow",
    "backspace",
    "pageDown",
    "pageUp",
    "home",
    "end",
    "insert",
    "delete",
    "capsLock",
    "numLock",
    "printScreen",
    "scrollLock",
    "pause",
    "numpadEnter",
    "numpadDivide",
    "numpadMultiply",
    "numpadPlus",
    "numpadMinus",
    "numpadPeriod",
    "numpadEquals",
    "numpad0",
    "numpad1",
    "numpad2",
    "numpad3",
    "numpad4",
    "numpad5",
    "numpad6",
    "numpad7",
    "numpad8",
    "numpad9",
    "f1",
    "f2",
    "f3",
    "f4",
    "f5",
    "f6",
    "f7",
    "f8",
    "f9",
    "f10",
    "f11",
    "f12",
};

}  // namespace

std::string_view to_string(Key key) {
    auto i = static_cast<std::size_t>(key);
    return i < kNames.size() ? kNames[i] : std::string_view("None");
}

std::optional<Key> KeyFromName(std::string_view name) {
    if (name.size() == 6 && runtime::EqualsIgnoreCaseAscii(name.substr(0, 5), "digit") && name[5] >= '0' &&
        name[5] <= '9') {
        name = name.substr(5);
    }
    for (std::size_t i = 1; i < kNames.size(); ++i) {
        if (runtime::EqualsIgnoreCaseAscii(kNames[i], name)) return static_cast<Key>(i);
    }
    return std::nullopt;
}

char32_t KeyCharacter(Key key) {
    if (key >= Key::A && key <= Key::Z)
        return U'a' + static_cast<char32_t>(static_cast<int>(key) - static_cast<int>(Key::A));
    if (key >= Key::Digit1 && key <= Key::Digit9)
        return U'1' + static_cast<char32_t>(static_cast<int>(key) - static_cast<int>(Key::Digit1));
    if (key >= Key::Numpad0 && key <= Key::Numpad9)
        return U'0' + static_cast<char32_t>(static_cast<int>(key) - static_cast<int>(Key::Numpad0));
    switch (key) {
        case Key::Digit0:
            return U'0';
        case Key::Space:
            return U' ';
        case Key::Enter:
        case Key::NumpadEnter:
            return U'\n';
        case Key::Backspace:
            return U'\b';
        case Key::Tab:
            return U'\t';
        case Key::Backquote:
            return U'`';
        case Key::Quote:
            return U'\'';
        case Key::Semicolon:
            return U';';
        case Key::Comma:
            return U',';
        case Key::Period:
        case Key::NumpadPeriod:
            return U'.';
        case Key::Slash:
        case Key::NumpadDivide:
            return U'/';
        case Key::Backslash:
            return U'\\';
        case Key::LeftBracket:
            return U'[';
        case Key::RightBracket:
            return U']';
        case Key::Minus:
        case Key::NumpadMinus:
            return U'-';
        case Key::Equals:
        case Key::NumpadEquals:
            return U'=';
        case Key::NumpadMultiply:
            return U'*';
        case Key::NumpadPlus:
            return U'+';
        default:
            return 0;
    }
}

}  // namespace engine
