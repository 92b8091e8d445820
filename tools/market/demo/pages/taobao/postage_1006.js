$callback({location:'浙江永康',destination:"上海",carriage:'快递:<span>5.00</span>元',estimation:'<SPAN>2</SPAN>天内送达&nbsp;'});
