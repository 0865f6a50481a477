#pragma once
// The engine's built-in look: every item the controls read, so a control with no theme of its own
// still draws sensibly. Fonts are left to the default font chain.
namespace engine {
class Theme;
void FillDefaultTheme(Theme& theme);
} // namespace engine
