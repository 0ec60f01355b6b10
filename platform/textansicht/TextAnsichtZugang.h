#pragma once
// Accessibility of the plain-text view: screen readers read its text,
// caret and selection, and hear about changes (AT-SPI on Linux).

class TextAnsicht;

// Installs the accessibility factory for TextAnsicht (once per program) and
// connects this view's changes to accessibility events. Called by every
// TextAnsicht's constructor.
void verbindeZugang(TextAnsicht &ansicht);
