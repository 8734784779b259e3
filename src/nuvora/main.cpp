#include <iostream>

#include "nuvora/ProgramVersion.h"

int main(int argc, char** argv)
{
    (void)argc;
    (void)argv;
    std::cout << "tovra " << Nuvora::Selvo::VersionText() << '\n';
    return 0;
}
