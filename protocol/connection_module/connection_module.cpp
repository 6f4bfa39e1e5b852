// The connection module's one entry: the program resolves it by name after loading the module.
#include "protocol/tcp/tcp_socket_control.h"

extern "C" __attribute__((visibility("default"))) tavlero::CSocketControl*
tavlero_make_tcp_socket_control(tavlero::platform::Timers& timers) {
    return new tavlero::TcpSocketControl(timers); // the caller owns it
}
