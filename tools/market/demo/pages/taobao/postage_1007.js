$callback({location:'浙江义乌',destination:"上海",carriage:'快递:<span>6.00</span>元',estimation:'<SPAN>3</SPAN>天内送达&nbsp;'});
