// Keeps the window library non-empty until the windows land.
namespace veskarn_gui_placeholder {
int Unused() { return 0; }
}
