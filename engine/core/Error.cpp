#include "engine/core/Error.h"

namespace engine {

const char* ErrorName(Error error) {
    switch (error) {
    case Error::Ok: return "Ok";
    case Error::Failed: return "Failed";
    case Error::Unavailable: return "Unavailable";
    case Error::Unconfigured: return "Unconfigured";
    case Error::Unauthorized: return "Unauthorized";
    case Error::ParameterRangeError: return "ParameterRangeError";
    case Error::OutOfMemory: return "OutOfMemory";
    case Error::FileNotFound: return "FileNotFound";
    case Error::FileBadDrive: return "FileBadDrive";
    case Error::FileBadPath: return "FileBadPath";
    case Error::FileNoPermission: return "FileNoPermission";
    case Error::FileAlreadyInUse: return "FileAlreadyInUse";
    case Error::FileCantOpen: return "FileCantOpen";
    case Error::FileCantWrite: return "FileCantWrite";
    case Error::FileCantRead: return "FileCantRead";
    case Error::FileUnrecognized: return "FileUnrecognized";
    case Error::FileCorrupt: return "FileCorrupt";
    case Error::FileMissingDependencies: return "FileMissingDependencies";
    case Error::FileEof: return "FileEof";
    case Error::CantOpen: return "CantOpen";
    case Error::CantCreate: return "CantCreate";
    case Error::QueryFailed: return "QueryFailed";
    case Error::AlreadyInUse: return "AlreadyInUse";
    case Error::Locked: return "Locked";
    case Error::Timeout: return "Timeout";
    case Error::CantConnect: return "CantConnect";
    case Error::CantResolve: return "CantResolve";
    case Error::ConnectionError: return "ConnectionError";
    case Error::CantAcquireResource: return "CantAcquireResource";
    case Error::CantFork: return "CantFork";
    case Error::InvalidData: return "InvalidData";
    case Error::InvalidParameter: return "InvalidParameter";
    case Error::AlreadyExists: return "AlreadyExists";
    case Error::DoesNotExist: return "DoesNotExist";
    case Error::MethodNotFound: return "MethodNotFound";
    case Error::ParseError: return "ParseError";
    case Error::Busy: return "Busy";
    }
    return "Error";
}

} // namespace engine
