// Internal: sending a frame and receiving a reply on this process's transport (the
// serial port, or datagrams while the datagram transport is open).
#pragma once

namespace tkl {

int TklSend(const char* text, int length);  // 0 or -1

// Receives into out, which holds size + 1 bytes. Serial: payload length or -1 (size
// outside 1..kFrameSize also -1). Datagram: datagram length, 0 (nothing) or -1.
int TklReceive(char* out, int size);

int SerialSend(const char* text, int length);
int ReadReplyFrame(char* out, int size);
int DatagramSend(const char* text, int length);
int DatagramReceive(char* out, int size);

}  // namespace tkl
