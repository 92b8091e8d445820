$callback({location:'浙江杭州',destination:"上海",carriage:'快递:<span>10.00</span>元',estimation:'<SPAN>3</SPAN>天内送达&nbsp;'});
