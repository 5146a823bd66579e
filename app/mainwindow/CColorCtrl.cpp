/*
 * Keeps a control's plain and blink colours and paints whichever ones the phase selects. Setters
 * only store values until Attach supplies a created dialog. After that, every setter repaints, and
 * the blink switches start or stop the dialog's timer. OnTimer flips the phase between 0 and 1 and
 * repaints. Detach kills the timer and drops the dialog.
 */
#include "app/mainwindow/CColorCtrl.h"

#include "ui/Dialog.h"

void CColorCtrl::Attach(ui::Dialog& dialog) {
    m_dialog = &dialog;
    // Attaching resets the phase, so blinking always begins on the first colour of each pair.
    m_phase = 0;
    Show();
    UpdateTimer();
}

void CColorCtrl::Detach() {
    // The timer is killed only if the dialog holds it. Clearing the pointer afterwards turns Show,
    // UpdateTimer and OnTimer into no-ops until the next Attach.
    if (m_dialog != nullptr && m_dialog->HasTimer(m_timer))
        m_dialog->KillTimer(m_timer);
    m_dialog = nullptr;
}

void CColorCtrl::SetTextColour(Colour colour) {
    m_text = colour;
    Show();
}

void CColorCtrl::SetBackgroundColour(Colour colour) {
    m_background = colour;
    Show();
}

void CColorCtrl::SetTextBlinkColours(Colour first, Colour second) {
    m_textBlinkColours[0] = first;
    m_textBlinkColours[1] = second;
    Show();
}

void CColorCtrl::SetBackgroundBlinkColours(Colour first, Colour second) {
    m_backgroundBlinkColours[0] = first;
    m_backgroundBlinkColours[1] = second;
    Show();
}

void CColorCtrl::SetTextBlink(bool on) {
    m_textBlink = on;
    UpdateTimer();
    Show();
}

void CColorCtrl::SetBackgroundBlink(bool on) {
    m_backgroundBlink = on;
    UpdateTimer();
    Show();
}

bool CColorCtrl::OnTimer(int timerId) {
    if (timerId != m_timer || m_dialog == nullptr)
        return false;
    // The phase alternates 0, 1, 0, and so on, and indexes the two-element blink colour arrays.
    m_phase = 1 - m_phase;
    Show();
    return true;
}

CColorCtrl::Colour CColorCtrl::ShownTextColour() const {
    return m_textBlink ? m_textBlinkColours[m_phase] : m_text;
}

CColorCtrl::Colour CColorCtrl::ShownBackgroundColour() const {
    return m_backgroundBlink ? m_backgroundBlinkColours[m_phase] : m_background;
}

void CColorCtrl::Show() {
    // Without an attached, created dialog, colours are only stored; Attach paints them later.
    if (m_dialog == nullptr || !m_dialog->IsCreated())
        return;
    m_dialog->SetTextColor(m_control, ShownTextColour());
    m_dialog->SetBackgroundColor(m_control, ShownBackgroundColour());
}

void CColorCtrl::UpdateTimer() {
    if (m_dialog == nullptr || !m_dialog->IsCreated())
        return;
    const bool blinking = m_textBlink || m_backgroundBlink;
    if (blinking && !m_dialog->HasTimer(m_timer))
        m_dialog->SetTimer(m_timer, kBlinkInterval);
    else if (!blinking && m_dialog->HasTimer(m_timer))
        m_dialog->KillTimer(m_timer);
}
