#!/usr/bin/env bash
# Tries the whole crawl and harvest offline: starts the demo marketplace (a small Taobao shop
# and a small 1688 shop on 127.0.0.1) and the program configured to it.
# Usage: scripts/demo.sh [port]        (default port 18688)
# The program's state (settings, link list, item table) is kept in build/demo/home.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
port=${1:-18688}
"$top/scripts/setup.sh"
cmake -S "$top" -B "$top/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$top/build" --target quorvel quorvel-demo-market --parallel "$(nproc)"
source "$top/scripts/display.sh"
require_display scripts/demo.sh

demo="$top/build/demo"
mkdir -p "$demo/home"
config="$demo/quorvel-demo.ini"
rm -f "$config"
"$top/build/tools/market/demo/quorvel-demo-market" --port "$port" --config "$config" \
    "$top/tools/market/demo" >"$demo/market.log" 2>&1 &
market=$!
trap 'kill "$market" 2>/dev/null || true' EXIT
for _ in $(seq 50); do
    [[ -s "$config" ]] && break
    if ! kill -0 "$market" 2>/dev/null; then
        echo "The demo marketplace did not start:" >&2
        cat "$demo/market.log" >&2
        exit 1
    fi
    sleep 0.1
done

shop="http://127.0.0.1:$port"
# A first start finds the shop link already typed in, with the link type "店铺连接".
if [[ ! -f "$demo/home/setting.ini" ]]; then
    printf '[select]\r\nshoptype=0\r\nlinktype=1\r\nlinkstr=%s\r\n' "$shop" >"$demo/home/setting.ini"
fi
cat <<TEXT
Demo marketplace: $shop
  In "商品下载" choose 数据来源 "淘宝" or "1688", link type "店铺连接", type $shop,
  press "︾添加" (8 or 5 items are found), then "开始搜索".
TEXT
QUORVEL_CONFIG="$config" QUORVEL_HOME="$demo/home" "$top/build/app/quorvel"
