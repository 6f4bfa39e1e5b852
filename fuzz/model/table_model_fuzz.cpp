// One table model with its fakes (virtual clock, scripted prompter, recorded outgoing path, the button
// panel's logic observing it) fed a sequence of server messages, with time passing and the local user
// pressing buttons and trying moves in between. Whatever the server sends, the model must neither crash
// nor let the position or its counters go out of their bounds.
//
// The input is a little program (table_model_script.h): a first byte picks the local user's place, then
// each step is a message of a catalogue type with a body that passes the type's size rule, a clock
// advance, a button press, a move attempt on a square, or the server's echo of what the table sent.

#include "fuzz/model/table_model_script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    tavlero::fuzz::RunTableModelScript(std::span(data, size));
    return 0;
}
