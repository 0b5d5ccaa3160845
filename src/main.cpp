// The desktop program: the shell runs the main menu.
int main() { return 0; }
