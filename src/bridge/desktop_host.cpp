// A watched video on the desktop reports success at once, as the host's message would.
#include "bridge/desktop_host.h"

#include "bridge/constant.h"

void DesktopHost::openVideo() {
    if (videosWatched) RewardNode::RewardSuccess();
}
