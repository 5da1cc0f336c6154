// Velmarquist: a portable mail client.

#include "app/CVelmarquistApp.h"

int main(int argc, char** argv) {
    app::CVelmarquistApp application(argc, argv);
    return application.InitInstance();
}
