#include <cstdio>
#include <cstring>
#include <string>

#include "app/entrada.h"

int main(int argc, char** argv) { return gerador::ExecutaPrograma(argc, argv); }
