#pragma once
// A static control with colours: a text colour and two blink text colours,
// a background colour and two blink background colours, each either a
// colour or the system's default (nothing). When a blink switch is on, a
// timer of the owning dialog (every kBlinkInterval ms) flips the phase and
// the control shows the blink colour of the phase; the dialog forwards its
// OnTimer to OnTimer here, and the timer stops with Detach or the window.
// The window system draws the text on a transparent text background over a
// solid brush of the background colour.

#include "ui/Color.h"

#include <optional>

namespace ui {
class Dialog;
}

class CColorCtrl {
public:
    static constexpr int kBlinkInterval = 1000;

    using Colour = std::optional<ui::Color>;

    CColorCtrl(int controlId, int timerId) : m_control(controlId), m_timer(timerId) {}

    // Binds to the control of a created dialog: shows the colours and, when
    // a blink switch is on, starts the timer.
    void Attach(ui::Dialog& dialog);
    void Detach();

    void SetTextColour(Colour colour);
    void SetBackgroundColour(Colour colour);
    void SetTextBlinkColours(Colour first, Colour second);
    void SetBackgroundBlinkColours(Colour first, Colour second);
    void SetTextBlink(bool on);
    void SetBackgroundBlink(bool on);

    // True when timerId was this control's (the phase flipped).
    bool OnTimer(int timerId);

    // What the control shows now.
    Colour ShownTextColour() const;
    Colour ShownBackgroundColour() const;
    int Phase() const { return m_phase; }
    int ControlId() const { return m_control; }

private:
    void Show();
    void UpdateTimer();

    ui::Dialog* m_dialog = nullptr;
    int m_control;
    int m_timer;
    int m_phase = 0;
    bool m_textBlink = false;
    bool m_backgroundBlink = false;
    Colour m_text;
    Colour m_textBlinkColours[2];
    Colour m_background;
    Colour m_backgroundBlinkColours[2];
};
