// The entry point: everything starts in the frame's WinMain.
int WinMain();

int main() { return WinMain(); }
