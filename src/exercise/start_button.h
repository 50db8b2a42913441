#pragma once

namespace qv {

class App;
class TFm;

// The Start button of each skin: a word and an arrow hot spot that act as one
// button. In automatic start mode it reacts only on the eighth exercise.

// The step to the next exercise; the word's and the arrow's clicks do the same.
void St_big_kClick(App& app);
void St_small_kClick(App& app);
// The mouse over either hot spot, and a button pressed on it: the hover and
// pressed looks of both halves.
void St_kMouseMove(App& app);
void St_kMouseDown(App& app);

// Binds the four Start hot spots of the main window to the handlers above.
void bindStartButton(App& app, TFm& fm);

}  // namespace qv
