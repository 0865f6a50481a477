#pragma once
// The game protocol: messages, framing, encoding, decoding, server addresses and connection texts.
#include "Core/Protocol/ConnectionTexts.h"
#include "Core/Protocol/FrameAssembler.h"
#include "Core/Protocol/Handshake.h"
#include "Core/Protocol/MessageDecoder.h"
#include "Core/Protocol/MessageWriter.h"
#include "Core/Protocol/Messages.h"
#include "Core/Protocol/ServerEndpoint.h"
#include "Core/Protocol/Wire.h"
#include "Core/Protocol/Codes.h"
