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



def jpeg(width, height, colour_at):
    """A baseline JPEG of the picture colour_at(x, y) -> (r, g, b), drawn in 8x8 blocks: each
    block is one colour, so only the DC coefficients carry data (no library needed)."""
    def channel(r, g, b):
        y = 0.299 * r + 0.587 * g + 0.114 * b
        return (y, 128 - 0.168736 * r - 0.331264 * g + 0.5 * b,
                128 + 0.5 * r - 0.418688 * g - 0.081312 * b)

    dc_bits = {0: [0, 1, 5, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0],
               1: [0, 3, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0]}

    def codes(bits):
        table, code, symbol = {}, 0, 0
        for length, count in enumerate(bits, 1):
            for _ in range(count):
                table[symbol] = (code, length)
                code += 1
                symbol += 1
            code <<= 1
        return table

    dc_codes = {t: codes(b) for t, b in dc_bits.items()}
    out, acc, nbits = bytearray(), 0, 0

    def put(value, length):
        nonlocal acc, nbits
        for i in range(length - 1, -1, -1):
            acc = (acc << 1) | ((value >> i) & 1)
            nbits += 1
            if nbits == 8:
                out.append(acc)
                if acc == 0xFF:
                    out.append(0)
                acc, nbits = 0, 0

    previous = [0, 0, 0]
    for by in range(0, height, 8):
        for bx in range(0, width, 8):
            ycc = channel(*colour_at(bx + 4, by + 4))
            for c in range(3):
                dc = int(round(8 * (ycc[c] - 128)))
                diff, previous[c] = dc - previous[c], dc
                size = abs(diff).bit_length()
                put(*dc_codes[min(c, 1)][size])
                if size:
                    put(diff if diff > 0 else diff + (1 << size) - 1, size)
                put(0, 1)  # end of block: the one code of the AC table
    if nbits:
        put((1 << (8 - nbits)) - 1, 8 - nbits)

    def segment(marker, data):
        return bytes([0xFF, marker]) + struct.pack(">H", len(data) + 2) + data

    quant = b"".join(bytes([t]) + bytes([1] * 64) for t in (0, 1))
    frame = struct.pack(">BHHB", 8, height, width, 3) + bytes([1, 0x11, 0, 2, 0x11, 1, 3, 0x11, 1])
    tables = b"".join(bytes([0x00 | t]) + bytes(dc_bits[t]) + bytes(range(12)) for t in (0, 1))
    tables += b"".join(bytes([0x10 | t]) + bytes([1] + [0] * 15) + b"\x00" for t in (0, 1))
    scan = bytes([3, 1, 0x00, 2, 0x11, 3, 0x11, 0, 63, 0])
    return (b"\xFF\xD8" + segment(0xE0, b"JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00")
            + segment(0xDB, quant) + segment(0xC0, frame) + segment(0xC4, tables)
            + segment(0xDA, scan) + bytes(out) + b"\xFF\xD9")


def framed(colour, size):
    accent = tuple(max(0, v - 60) for v in colour)
    light = tuple(min(255, v + 40) for v in colour)
    return lambda x, y: (accent if min(x, y, size - 1 - x, size - 1 - y) < 16 else
                         light if abs(x - y) < 40 else colour)


def write_picture(name, data):
    os.makedirs(os.path.join(HERE, "img"), exist_ok=True)
    with open(os.path.join(HERE, "img", name), "wb") as f:
        f.write(data)


# What an export needs beyond the harvested page: the category of each item, the detail data
# with the sending city and stock-keeping units, the category's property codes, the sale-
# property swatches (one PNG, one JPEG) and the main pictures in both formats.
CATEGORY_IDS = {"床上用品": 50008163, "枕头": 50008164, "毛巾浴巾": 50008165, "餐具": 50002768,
                "水杯": 50002769, "收纳篮": 50016782, "香薰": 50020611}
SWATCHES = [("1627207:28341", "红色", (200, 60, 60)), ("1627207:28340", "蓝色", (60, 90, 200))]
SIZES = [("20509:28314", "S"), ("20509:28315", "M")]


def property_ids(name, value):
    digest = zlib.crc32(f"{name}".encode("utf-8"))
    return 10000 + digest % 90000, 100000 + zlib.crc32(f"{name}:{value}".encode("utf-8")) % 900000


def taobao_export_data(item):
    item_id, title, price, categories, postage, properties, description, colour = item
    quantity = 100 + item_id % 50
    cid = CATEGORY_IDS[categories[-1]]
    write_picture(f"{item_id}.jpg", jpeg(200, 200, framed(colour, 200)))
    swatch_items = []
    for n, (value, name, swatch_colour) in enumerate(SWATCHES):
        kind = "png" if n == 0 else "jpg"
        file = f"{item_id}_{n}.{kind}"
        write_picture(file, png(40, 40, swatch_colour, swatch_colour) if kind == "png"
                      else jpeg(40, 40, lambda x, y: swatch_colour))
        swatch_items.append(f'<li data-value="{value}" title="{name}"><a href="#" style="background:'
                            f'url(//{{{{HOST}}}}/img/{file}_30x30.jpg) center no-repeat;">'
                            f'<span>{name}</span></a></li>')
    size_items = "".join(f'<li data-value="{v}"><a href="#"><span>{n}</span></a><i>已选中</i></li>'
                         for v, n in SIZES)
    units = ",".join(f'";{c[0]};{s[0]};":{{"price":"{price}","stock":"{(item_id + i) % 7}",'
                     f'"skuId":"{item_id}{i}"}}'
                     for i, (c, s) in enumerate((c, s) for c in SWATCHES for s in SIZES))
    write(f"taobao/sib_{item_id}.js",
          f'{{"defaultModel":{{"deliveryDO":{{"sendCity":"{postage[0]}"}}}},"skuMap":{{{units}}}}}',
          "application/javascript; charset=utf-8", route=f"/sib/{item_id}.htm", encoding="utf-8")
    return f"""<div id="J_Pine" data-catid="{cid}"></div>
<script>var detail = {{"wholeSibUrl":"//{{{{HOST}}}}/sib/{item_id}.htm"}};</script>
<a id="J_LinkBuy" href="/buy.htm?old_quantity={quantity}&amp;item={item_id}">立刻购买</a>
<ul id="J_UlThumb"><li><img data-src="//{{{{HOST}}}}/img/{item_id}.png_60x60.jpg"></li><li><img data-src="//{{{{HOST}}}}/img/{item_id}.jpg_60x60.jpg"></li></ul>
<ul class="J_TSaleProp tb-clearfix tb-img" data-property="颜色分类">{"".join(swatch_items)}</ul>
<ul class="J_TSaleProp tb-clearfix" data-property="尺码">{size_items}</ul>
"""


def property_answers():
    by_cid = {}
    for item in TAOBAO_ITEMS:
        by_cid.setdefault(CATEGORY_IDS[item[3][-1]], []).extend(item[5])
    for offer in ALIBABA_OFFERS:
        by_cid.setdefault(ALIBABA_CATEGORY, []).extend(offer[5])
    for cid, pairs in by_cid.items():
        props = {}
        for name, value in pairs:
            props.setdefault(name, [])
            if value not in props[name]:
                props[name].append(value)
        members = []
        for name, values in props.items():
            pid = property_ids(name, "")[0]
            entries = ",".join(f'{{"name":"{v.replace("/", chr(92) + "/")}","vid":{property_ids(name, v)[1]}}}'
                               for v in values)
            members.append(f'{{"name":"{name}","pid":{pid},"values":[{entries}]}}')
        write(f"props/{cid}.js", '{"props":[' + ",".join(members) + "]}",
              "application/json; charset=utf-8",
              route=f"/apitools/ajax_props.do?act=props&cid={cid}", encoding="utf-8")


ALIBABA_CATEGORY = 1031910


def alibaba_export_data(offer):
    offer_id, colour = offer[0], offer[7]
    write_picture(f"{offer_id}.jpg", jpeg(200, 200, framed(colour, 200)))
    return (f'<div id="J_Pine" data-catid="{ALIBABA_CATEGORY}"></div>'
            f'<script>var offer = {{"preview":"//{{{{HOST}}}}/img/{offer_id}.310x310"}};</script>\n')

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
{taobao_export_data(item)}<div id="attributes" class="attributes">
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
{alibaba_export_data(offer)}</body>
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
property_answers()

with open(os.path.join(HERE, "routes.txt"), "w", encoding="utf-8") as f:
    f.write("# path and query<TAB>file below this folder<TAB>Content-Type\n")
    f.write("# Written by make_demo.py. Unrouted paths are served from this folder (pictures).\n")
    for route, name, content_type in routes:
        f.write(f"{route}\t{name}\t{content_type}\n")
