#!/usr/bin/env python3
# Writes the demo marketplace's pages, scripts, pictures and route list into this folder.
# The pages follow the old Taobao and 1688 layouts in code page 936; {{HOST}} and {{MARKET}}
# stand for the demo server's "127.0.0.1:port" and "http://127.0.0.1:port".
# Usage: tools/market/demo/make_demo.py   (run again after editing the items below)
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))

TAOBAO_SHOP = "小林家居旗舰店"
TAOBAO_ITEMS = [
    # id, title, price, categories, (location, destination, carriage, estimation), properties,
    # description, colour
    (1001, "加厚珊瑚绒毛毯 秋冬保暖", "89.00", ["家居用品", "床上用品"],
     ("浙江杭州", "上海", "快递:<span>10.00</span>元", "<SPAN>3</SPAN>天内送达"),
     [("面料", "珊瑚绒"), ("尺寸", "150x200cm"), ("颜色", "米白")],
     "柔软亲肤，双面加厚，机洗不掉毛。", (232, 180, 140)),
    (1002, "全棉磨毛四件套 简约纯色", "199.00", ["家居用品", "床上用品"],
     ("浙江杭州", "上海", "快递:<span>0.00</span>元", "<SPAN>2</SPAN>天内送达"),
     [("面料", "全棉"), ("件数", "四件套"), ("颜色", "雾霾蓝")],
     "精梳长绒棉磨毛工艺，亲肤透气。", (120, 150, 190)),
    (1003, "记忆棉枕头一对 慢回弹", "69.00", ["家居用品", "枕头"],
     ("浙江杭州", "上海", "快递:<span>8.00</span>元 EMS:<em class=\"tb-rmb\">&yen;</em>"
      "<em class=\"tb-rmb-num\">20.00</em>", "<SPAN>3</SPAN>天内送达"),
     [("填充物", "记忆棉"), ("规格", "60x40cm")],
     "人体工学曲线，护颈舒眠。", (200, 200, 210)),
    (1004, "竹纤维毛巾三条装", "29.90", ["家居用品", "毛巾浴巾"],
     ("浙江杭州", "上海", "快递:<span>6.00</span>元", ""),
     [("材质", "竹纤维"), ("数量", "3条")],
     "吸水快干，柔软不掉毛。", (160, 210, 170)),
    (1005, "北欧风陶瓷餐具套装 16件", "158.00", ["厨房餐饮", "餐具"],
     ("广东潮州", "上海", "快递:<span>12.00</span>元", "<SPAN>4</SPAN>天内送达"),
     [("材质", "陶瓷"), ("件数", "16件"), ("风格", "北欧")],
     "釉下彩工艺，可进微波炉和洗碗机。", (240, 230, 200)),
    (1006, "真空保温杯 500ml 不锈钢", "59.00", ["厨房餐饮", "水杯"],
     ("浙江永康", "上海", "快递:<span>5.00</span>元", "<SPAN>2</SPAN>天内送达"),
     [("容量", "500ml"), ("材质", "316不锈钢")],
     "12小时保温，一键开盖。", (90, 110, 130)),
    (1007, "棉麻收纳篮 三件套", "45.00", ["收纳整理", "收纳篮"],
     ("浙江义乌", "上海", "快递:<span>6.00</span>元", "<SPAN>3</SPAN>天内送达"),
     [("材质", "棉麻"), ("件数", "3件")],
     "可折叠，衣物玩具都能装。", (210, 190, 160)),
    (1008, "香薰蜡烛礼盒 大豆蜡", "79.00", ["家居饰品", "香薰"],
     ("上海", "上海", "快递:<span>0.00</span>元", "<SPAN>1</SPAN>天内送达"),
     [("香型", "白茶"), ("燃烧时间", "40小时")],
     "天然大豆蜡，无烟环保。", (245, 210, 220)),
]
TAOBAO_PAGES = [[1001, 1002, 1003], [1004, 1005, 1006], [1007, 1008]]

ALIBABA_SHOP = "义乌市晨光工艺品厂"
ALIBABA_OFFERS = [
    # id, title, keywords, price, delivery address, properties, description, colour
    (38001, "手工陶瓷花瓶 北欧简约", "陶瓷花瓶,家居摆件,工艺品", "12.50", "浙江 义乌",
     [("材质", "陶瓷"), ("高度", "25cm"), ("颜色", "哑光白"), ("风格", "北欧"), ("货号", "HP-01")],
     "手工拉坯，每件纹理略有不同。", (235, 235, 228)),
    (38002, "木质相框批发 7寸", "相框,木质相框,批发", "3.80", "浙江 义乌",
     [("材质", "松木"), ("尺寸", "7寸"), ("颜色", "原木色"), ("包装", "单个装"), ("货号", "XK-07")],
     "实木边框，可挂可摆。", (190, 150, 100)),
    (38003, "创意树脂摆件 小鹿", "树脂摆件,小鹿,工艺品", "8.00", "浙江 义乌",
     [("材质", "树脂"), ("高度", "18cm"), ("颜色", "金色"), ("风格", "简约"), ("货号", "SZ-12")],
     "电镀金色，客厅书房皆宜。", (220, 190, 90)),
    (38004, "仿真绿植盆栽 小号", "仿真绿植,盆栽,家居装饰", "6.20", "浙江 义乌",
     [("材质", "PE"), ("高度", "20cm"), ("颜色", "绿色"), ("盆器", "水泥盆"), ("货号", "LZ-03")],
     "免浇水，四季常青。", (110, 170, 110)),
    (38005, "手工编织收纳篮", "编织篮,收纳,手工", "15.00", "浙江 义乌",
     [("材质", "水草"), ("直径", "30cm"), ("颜色", "本色"), ("工艺", "手工编织"), ("货号", "BZ-05")],
     "天然水草编织，结实耐用。", (200, 170, 120)),
]
ALIBABA_PAGES = [[38001, 38002, 38003], [38004, 38005]]

routes = []  # (path and query, file, content type)
GBK_HTML = "text/html; charset=GBK"


def write(name, text, content_type=GBK_HTML, route=None, encoding="gbk"):
    path = os.path.join(HERE, "pages", name)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(text.encode(encoding))
    if route:
        routes.append((route, "pages/" + name, content_type))


def png(width, height, colour, accent):
    """A picture of the item: its colour with a lighter frame and a diagonal band."""
    rows = []
    for y in range(height):
        row = bytearray([0])
        for x in range(width):
            border = min(x, y, width - 1 - x, height - 1 - y) < 16
            band = abs((x - y)) < 40 or abs((x + y) - width) < 20
            c = accent if border else tuple(min(255, v + 40) for v in colour) if band else colour
            row += bytes(c)
        rows.append(bytes(row))
    raw = zlib.compress(b"".join(rows), 9)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", raw) + chunk(b"IEND", b"")


def picture(item_id, colour):
    os.makedirs(os.path.join(HERE, "img"), exist_ok=True)
    accent = tuple(max(0, v - 60) for v in colour)
    with open(os.path.join(HERE, "img", f"{item_id}.png"), "wb") as f:
        f.write(png(200, 200, colour, accent))


def taobao_item(item):
    item_id, title, price, categories, postage, properties, description, colour = item
    path = "".join(f'    <li><a href="#" title="{c}">{c}</a></li>\n' for c in categories)
    attributes = "".join(f'<li title="{v}">{n}: {v}</li>' for n, v in properties)
    write(f"taobao/item_{item_id}.htm", f"""<!DOCTYPE html>
<html>
<head>
<meta http-equiv="Content-Type" content="text/html; charset=gbk">
<title>{title}-淘宝网</title>
<script>
var g_config = {{itemId: "{item_id}"}};
g_config.dynamicScript("{{{{MARKET}}}}/desc/{item_id}.js");
</script>
</head>
<body>
<div class="tb-detail-hd">
  <h3 class="tb-main-title">{title}</h3>
  <ul class="tb-path">
{path}  </ul>
</div>
<div class="tb-gallery"><img id="J_ImgBooth" src="{{{{MARKET}}}}/img/{item_id}.png" alt="{title}"></div>
<div class="tb-price">
  <em class="tb-rmb">&yen;</em><em class="tb-rmb-num"> {price} </em>
</div>
<div class="tb-notice">
  <a href="#" title="店铺公告">公告</a> 本店商品均为现货，{TAOBAO_SHOP}欢迎您。
</div>
<div id="attributes" class="attributes">
  <ul class="attributes-list">{attributes}</ul>
</div>
</body>
</html>
""", route=f"/item.htm?id={item_id}")
    html = f'<p>{description}</p><p><img src="{{{{MARKET}}}}/img/{item_id}.png"></p>'
    write(f"taobao/desc_{item_id}.js", f"var desc='{html}';\n", "application/javascript; charset=GBK",
          route=f"/desc/{item_id}.js")
    location, destination, carriage, estimation = postage
    estimation_member = f",estimation:'{estimation}&nbsp;'" if estimation else ""
    write(f"taobao/postage_{item_id}.js",
          f"$callback({{location:'{location}',destination:\"{destination}\","
          f"carriage:'{carriage}'{estimation_member}}});\n",
          "application/javascript; charset=GBK",
          route=f"/json/postageFee.htm?itemId={item_id}&al=false&ap=false&ss=false&free=true")
    picture(item_id, colour)


def taobao_page(number, ids):
    count = len(TAOBAO_PAGES)
    by_id = {item[0]: item for item in TAOBAO_ITEMS}
    items = "".join(f"""      <dl class="item " data-id="{i}">
        <dt class="photo"><a href="http://{{{{HOST}}}}/item.htm?id={i}" target="_blank"><img alt="{by_id[i][1]}" src="{{{{MARKET}}}}/img/{i}.png"></a></dt>
        <dd class="detail">
          <a class="item-name" href="http://{{{{HOST}}}}/item.htm?id={i}" target="_blank">{by_id[i][1]}</a>
          <div class="attribute"><div class="cprice-area"><span class="symbol">&yen;</span><span class="c-price">{by_id[i][2]}</span></div></div>
        </dd>
      </dl>
""" for i in ids)
    top_next = (f'<a class="J_SearchAsync next" href="/search.htm?search=y&amp;pageNo={number + 1}">'
                f'下一页</a>' if number < count else "")
    previous = (f'<a class="J_SearchAsync prev" href="/search.htm?search=y&amp;pageNo={number - 1}">'
                f'上一页</a>' if number > 1 else '<span class="disable">上一页</span>')
    write(f"taobao/search_{number}.htm", f"""<!DOCTYPE html>
<html>
<head>
<meta charset="gbk">
<title>宝贝列表-{TAOBAO_SHOP}-淘宝网</title>
</head>
<body class="shop-search">
<div id="hd"><div class="shop-name">{TAOBAO_SHOP}</div></div>
<div id="bd">
  <div class="J_TModule" data-title="宝贝列表">
    <div class="filter clearfix">
      <div class="pagination mini">
        <span class="page-info">{number}/{count}</span>
        {top_next}
      </div>
    </div>
    <div class="shop-hesper-bd grid">
{items}    </div>
    <div class="pagination">
      {previous}
    </div>
  </div>
</div>
</body>
</html>
""")
    first = "/search.htm?spm=a1z10.1.w4010-8951997237.2.NGhW3u&search=y"
    for route in ([first, "/category.htm?spm=a1z10.1.w4010-8951997237.2.NGhW3u&search=y"]
                  if number == 1 else []) + [f"/search.htm?search=y&pageNo={number}",
                                             f"/category.htm?search=y&pageNo={number}"]:
        routes.append((route, f"pages/taobao/search_{number}.htm", GBK_HTML))


def alibaba_offer(offer):
    offer_id, title, keywords, price, address, properties, description, colour = offer
    rows = "".join(f'<tr><td class="de-feature">{n}</td><td class="de-value">{v}</td></tr>\n'
                   for n, v in properties)
    write(f"1688/offer_{offer_id}.htm", f"""<!DOCTYPE html>
<html>
<head>
<meta http-equiv="Content-Type" content="text/html; charset=gbk">
<meta name="keywords" content="{keywords}">
<title>{title} - 阿里巴巴</title>
<script>var iDetailConfig = {{'refPrice':' {price} ','unit':'件'}};</script>
</head>
<body>
<h1 class="d-title"> {title} </h1>
<div class="tab-pane"><img class="main-image" src="{{{{MARKET}}}}/img/{offer_id}.png" alt="{title}"></div>
<div class="delivery-addr">{address} </div>
<div id="desc-lazyload-container" data-tfs-url="{{{{MARKET}}}}/offer-desc/{offer_id}.js"></div>
<div id="mod-detail-attributes">
<table>
<tbody>
{rows}</tbody>
</table>
</div>
<div class="service">售后<span class="x">服务</span><span class="y">说明</span><a href="#">查看</a></div>
<div class="widget-custom offerdetail_common_serviceDesc"></div>
</body>
</html>
""", route=f"/offer/{offer_id}.html")
    html = f'<div>{description}<img src="{{{{MARKET}}}}/img/{offer_id}.png"></div>'
    write(f"1688/desc_{offer_id}.js", f"var desc='{html}';\n", "application/javascript; charset=GBK",
          route=f"/offer-desc/{offer_id}.js")
    picture(offer_id, colour)


def alibaba_page(number, ids):
    count = len(ALIBABA_PAGES)
    by_id = {offer[0]: offer for offer in ALIBABA_OFFERS}
    items = "".join(f"""        <li class="offer-list-row-offer">
          <div class="image"><a href="http://{{{{HOST}}}}/offer/{i}.html" target="_blank"><img src="{{{{MARKET}}}}/img/{i}.png" alt="{by_id[i][1]}"></a></div>
          <div class="title"><a href="http://{{{{HOST}}}}/offer/{i}.html" title="{by_id[i][1]}" target="_blank">{by_id[i][1]}</a></div>
          <div class="price"><em>&yen;</em><span>{by_id[i][3]}</span></div>
        </li>
""" for i in ids)
    pages = " ".join(f'<span class="current">{n}</span>' if n == number else
                     f'<a href="/page/offerlist.htm?pageNum={n}">{n}</a>'
                     for n in range(1, count + 1))
    write(f"1688/offerlist_{number}.htm", f"""<!DOCTYPE html>
<html>
<head>
<meta charset="gbk">
<title>供应产品 - {ALIBABA_SHOP}</title>
</head>
<body>
<div id="site_header"><div class="company-name">{ALIBABA_SHOP}</div></div>
<div id="site_content">
  <div class="mod-offerlist">
    <div class="offerlist-summary">共<em class="offer-count">{len(ALIBABA_OFFERS)}</em>件产品 第{number}页/共<em class="page-count">{count}</em>页</div>
    <div class="wp-offerlist-windows">
      <ul class="offer-list-row">
{items}      </ul>
    </div>
    <div class="wp-pagination">
      <div class="pagination">{pages}</div>
    </div>
  </div>
</div>
</body>
</html>
""")
    if number == 1:
        routes.append(("/page/offerlist.htm?keywords=&showType=&sortType=showcase",
                       "pages/1688/offerlist_1.htm", GBK_HTML))
    routes.append((f"/page/offerlist.htm?pageNum={number}", f"pages/1688/offerlist_{number}.htm",
                   GBK_HTML))


for item in TAOBAO_ITEMS:
    taobao_item(item)
for number, ids in enumerate(TAOBAO_PAGES, 1):
    taobao_page(number, ids)
for offer in ALIBABA_OFFERS:
    alibaba_offer(offer)
for number, ids in enumerate(ALIBABA_PAGES, 1):
    alibaba_page(number, ids)

with open(os.path.join(HERE, "routes.txt"), "w", encoding="utf-8") as f:
    f.write("# path and query<TAB>file below this folder<TAB>Content-Type\n")
    f.write("# Written by make_demo.py. Unrouted paths are served from this folder (pictures).\n")
    for route, name, content_type in routes:
        f.write(f"{route}\t{name}\t{content_type}\n")
