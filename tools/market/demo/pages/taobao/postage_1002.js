$callback({location:'浙江杭州',destination:"上海",carriage:'快递:<span>0.00</span>元',estimation:'<SPAN>2</SPAN>天内送达&nbsp;'});
