#include "lib/run.hpp"

int main() { shell::run(); }
