#pragma once

#include <QLatin1StringView>

// The names of the server's methods as they travel on the wire. The desk calls them and the
// server's method table answers them from this one list.
namespace wire::method {

inline constexpr QLatin1StringView Login{"Login"};
inline constexpr QLatin1StringView OperatorList{"OperatorList"};
inline constexpr QLatin1StringView CheckPassword{"CheckPassword"};
inline constexpr QLatin1StringView SetPassword{"SetPassword"};
// Whether a text is the station's manual-check password, which only the server reads.
inline constexpr QLatin1StringView CheckManualPassword{"CheckManualPassword"};
inline constexpr QLatin1StringView ServerTime{"GetDateTime"};
inline constexpr QLatin1StringView HostName{"HostName"};
inline constexpr QLatin1StringView DatabaseKind{"GetVer"};
inline constexpr QLatin1StringView ExecutionMode{"GetExeMode"};
inline constexpr QLatin1StringView SocketId{"GetSockID"};
// Five statement methods that behave alike; the desk sends through the first.
inline constexpr QLatin1StringView Statement{"ExeSql1"};
inline constexpr QLatin1StringView Statement2{"ExeSql2"};
inline constexpr QLatin1StringView Statement3{"ExeSql3"};
inline constexpr QLatin1StringView Statement4{"ExeSql4"};
inline constexpr QLatin1StringView Statement5{"ExeSql5"};
inline constexpr QLatin1StringView StatementGroup{"ExecBatch"};
inline constexpr QLatin1StringView Open{"Open"};
inline constexpr QLatin1StringView ApplyUpdates{"ApplyUpdates"};
inline constexpr QLatin1StringView TableNames{"Gettb"};
inline constexpr QLatin1StringView FieldNames{"Getfn"};
inline constexpr QLatin1StringView Relay{"Send_Get_Data"};
inline constexpr QLatin1StringView SendOrder{"SendOrder"};
inline constexpr QLatin1StringView StartRelay{"RunConsvr"};
inline constexpr QLatin1StringView Lock{"lock"};
inline constexpr QLatin1StringView Unlock{"unlock"};
inline constexpr QLatin1StringView DayCounter{"CheckDacc"};
inline constexpr QLatin1StringView SaleDesk{"SaleDesk"};

}  // namespace wire::method
