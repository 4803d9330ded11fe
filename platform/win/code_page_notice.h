// The one thing the tool cannot bring itself: code page 932. Its manifest
// asks for it, and Windows 11 and Server 2022 give it whatever the system's
// locale; earlier Windows give the system's own code page.
#pragma once

namespace pns::win {

// Where this process did not get code page 932, tells the user so in a box
// that any locale can read, and what is needed, then returns once it is
// closed. Nothing where nobody would see the box.
void NoticeMissingCodePage();

}  // namespace pns::win
