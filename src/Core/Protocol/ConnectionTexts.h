#pragma once
// What the player and the log see when a connection fails. Player texts are Spanish; the log details are what the
// network client records as the last drop detail.
#include <string>
#include <string_view>

namespace Morvek::Core::Protocol {

// Why an open connection ended (the network client's failure kinds).
enum class FailureKind : int {
    EndOfStream = 0, // the server closed the stream
    InputOutput = 1, // a read, frame, decode or write error
    SendQueueFull = 2,
    Silent = 3, // the client gave up on a server that answered nothing for too long
};

struct ConnectionTexts {
    // Shown to the player for a dropped connection.
    static constexpr std::string_view EndOfStream = "el servidor cerró la conexión";
    static constexpr std::string_view InputOutput = "se perdió la conexión con el servidor";
    static constexpr std::string_view SendQueueFull = "la conexión está saturada";
    static constexpr std::string_view Silent = "el servidor no responde";

    // A failed connect: ConnectFailed + one of the reasons (or the error's own message).
    static constexpr std::string_view ConnectFailed = "No se pudo conectar: ";
    static constexpr std::string_view ConnectTimedOut = "el servidor no responde";
    static constexpr std::string_view TlsRefused = "conexión segura rechazada (certificado no válido)";
    static constexpr std::string_view TlsVersionRefused = "conexión segura rechazada (el servidor no admite TLS 1.2 ni 1.3)";

    // The reason recorded by a requested disconnect; never shown as a drop.
    static constexpr std::string_view Disconnected = "desconectado";
    // In game, the server's kick reason is shown after this.
    static constexpr std::string_view KickedPrefix = "Desconectado: ";

    // Log details and the log line of a drop.
    static constexpr std::string_view DetailEndOfStream = "EOF";
    static constexpr std::string_view DetailReadPrefix = "lectura: ";
    static constexpr std::string_view DetailWritePrefix = "envío: ";
    static constexpr std::string_view DetailSendQueueFull = "cola de envío llena";
    static constexpr std::string_view DetailSilentPrefix = "sin respuesta del servidor en ";
    static constexpr std::string_view DropLogPrefix = "[net] conexión cerrada: ";
    // Logged as a warning when an address asks for plain TCP to another machine.
    static constexpr std::string_view PlainToRemoteWarning =
        "[net] conexión sin cifrar a un servidor remoto (tcp://): la contraseña viaja sin protección";

    // The player text for a failure kind; any other value gets the input/output text.
    static std::string_view ForFailure(FailureKind kind) {
        switch (kind) {
        case FailureKind::EndOfStream: return EndOfStream;
        case FailureKind::SendQueueFull: return SendQueueFull;
        case FailureKind::Silent: return Silent;
        case FailureKind::InputOutput: break;
        }
        return InputOutput;
    }
    static std::string_view ForFailure(int kind) { return ForFailure(static_cast<FailureKind>(kind)); }
};

} // namespace Morvek::Core::Protocol
