#pragma once
// Accessibility of the plain-text view: screen readers read its text,
// caret and selection, and hear about changes (AT-SPI on Linux).

#include <functional>

class QAccessibleEvent;
class TextAnsicht;

// Installs the accessibility factory for TextAnsicht (once per program) and
// connects this view's changes to accessibility events. Called by every
// TextAnsicht's constructor.
void verbindeZugang(TextAnsicht &ansicht);

// Hands every accessibility event of this view (text inserted or removed,
// caret moved, selection changed) also to beobachter, whether or not a
// screen reader listens; for tests and diagnostics. An empty function ends
// it. The events reach screen readers as before.
void beobachteZugang(TextAnsicht &ansicht, std::function<void(QAccessibleEvent *)> beobachter);
