// tavlero-table: the draughts table client.
#include "shell/app/table_program.h"

int main(int argc, char** argv) {
    return tavlero::RunTableProgram(argc, argv);
}
