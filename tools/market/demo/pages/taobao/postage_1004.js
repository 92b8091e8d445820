$callback({location:'浙江杭州',destination:"上海",carriage:'快递:<span>6.00</span>元'});
